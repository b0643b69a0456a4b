#include "app/headless/OutboxTrace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/log/Debug.h"
#include "sdk/outbox/Outbox.h"

namespace app {

std::unique_ptr<OutboxTrace> OutboxTrace::Open(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<OutboxTrace>(new OutboxTrace(fd, path));
}

OutboxTrace::~OutboxTrace() {
  if (_fd >= 0)
    ::close(_fd);
}

void OutboxTrace::Write(const sdk::DurableBatch& batch) {
  if (_fd < 0 || batch.uuids.empty())
    return;
  std::string lines;
  lines.reserve(batch.uuids.size() * 37);
  for (const std::string& uuid : batch.uuids)
    lines.append(uuid).push_back('\n');
  // One write per batch: O_APPEND keeps a batch whole even beside another writer.
  const bool written =
      ::write(_fd, lines.data(), lines.size()) == ssize_t(lines.size()) && ::fsync(_fd) == 0;
  if (written)
    return;
  engine::Debug::LogError("shapeclash: cannot write the outbox record " + _path + ": " +
                          std::strerror(errno));
  ::close(_fd);
  _fd = -1;
}

}  // namespace app
