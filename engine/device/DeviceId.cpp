/*
 * Derives the device id from the machine id when one is readable, and otherwise from a random id
 * kept in the data folder. Both ways end in 32 hex digits, the form the readers here accept, so a
 * stored id passes the same check on the next run.
 */
#include "engine/device/DeviceId.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <random>

#include "engine/device/FactFiles.h"
#include "engine/device/Sha256.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {

bool IsHexId(const std::string& text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c));
         });
}

std::string MachineId(const DeviceFacts& facts) {
  for (const std::string& path :
       {facts.etcRoot + "/machine-id", facts.varRoot + "/lib/dbus/machine-id"}) {
    const std::string id = FactFiles::ReadTrimmedLine(path);
    // "uninitialized" or an empty file is what an image without an id holds.
    if (IsHexId(id))
      return id;
  }
  return "";
}

// Fills a whole digest array only to reuse its hex writer; the first 16 bytes become the 32 digits
// that IsHexId demands.
std::string RandomId() {
  std::random_device device;
  Sha256::Digest bytes{};
  for (auto& byte : bytes)
    byte = uint8_t(device());
  return Sha256::Hex(bytes, 16);
}

// Creates the file exclusively, so an existing one makes it fail. The umask can strip bits from
// the mode given to open, and fchmod sets it exactly. A short write or failed sync removes the
// file, so no partial id stays behind.
bool WritePrivate(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  const bool ok = ::fchmod(fd, 0600) == 0 &&
                  ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok)
    ::unlink(path.c_str());
  return ok;
}

std::string StoredId(const std::string& dataFolder) {
  const std::string path = dataFolder + "/device-id";
  const std::string stored = FactFiles::ReadTrimmedLine(path);
  if (IsHexId(stored))
    return stored;
  const std::string made = RandomId();
  ::unlink(path.c_str());  // an unusable file would block the exclusive create
  if (!WritePrivate(path, made + "\n"))
    Debug::LogWarning("SystemInfo: cannot store the device id in " + path +
                      "; it will change on the next run");
  return made;
}

}  // namespace

std::string ReadDeviceId(const DeviceFacts& facts, const std::string& identifier,
                         const std::string& dataFolder) {
  const std::string machineId = MachineId(facts);
  if (machineId.empty())
    return StoredId(dataFolder);
  return Sha256::Hex(Sha256::Hmac(machineId, identifier), 16);
}

}  // namespace engine
