#include "tests/support/SmallDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace sc::test {

namespace {
constexpr const char* FillerName = ".filler";
}

SmallDisk::SmallDisk(size_t kib)
    : _path(_dir.path() / "disk"), _options("size=" + std::to_string(kib) + "k,mode=0700") {
  std::filesystem::create_directory(_path);
  if (::mount("tmpfs", _path.c_str(), "tmpfs", 0, _options.c_str()) == 0)
    _mounted = true;
  else
    _problem = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
}

SmallDisk::~SmallDisk() {
  if (_mounted)
    ::umount2(_path.c_str(), MNT_DETACH);
}

void SmallDisk::Fill() {
  const int fd = ::open(file(FillerName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0)
    return;
  // Big pieces first, then ever smaller ones for what is left of the last block.
  const std::vector<char> bytes(64 * 1024, 'F');
  for (size_t piece = bytes.size(); piece > 0; piece /= 2)
    while (::write(fd, bytes.data(), piece) == ssize_t(piece)) {
    }
  ::close(fd);
}

void SmallDisk::Free() {
  ::unlink(file(FillerName).c_str());
}

bool SmallDisk::SetReadOnly(bool readOnly) {
  const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
  return ::mount("tmpfs", _path.c_str(), "tmpfs", flags, _options.c_str()) == 0;
}

}  // namespace sc::test
