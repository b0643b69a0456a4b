#pragma once
// OutboxTrace: the --trace-outbox record: the UUIDs of the events the outbox made durable, one a
// line, appended to a file that each batch is flushed to (fsync) before the next, so what the
// record names after a SIGKILL was on the disk, and so was the event.
//
// Rules:
// - Open makes or appends to the file (0600); null with the reason when it cannot.
// - Write appends a batch and syncs it; a failed write is logged once and the record stops.
#include <memory>
#include <string>

namespace sdk {
struct DurableBatch;
}

namespace app {

class OutboxTrace {
 public:
  static std::unique_ptr<OutboxTrace> Open(const std::string& path, std::string& why);
  ~OutboxTrace();
  OutboxTrace(const OutboxTrace&) = delete;
  OutboxTrace& operator=(const OutboxTrace&) = delete;

  void Write(const sdk::DurableBatch& batch);

 private:
  OutboxTrace(int fd, std::string path) : _fd(fd), _path(std::move(path)) {}

  int _fd = -1;
  std::string _path;
};

}  // namespace app
