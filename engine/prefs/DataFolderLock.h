#pragma once
// DataFolderLock: one game per data folder. An exclusive flock on "<folder>/shapeclash.lock",
// held while the object lives; the holder's process id is written in the file so that a second
// game can say who holds it.
//
// Rules:
// - The lock belongs to the open file: a second Acquire on the same folder fails, in another
//   process or in this one. The kernel drops it when the holder dies, even by SIGKILL; the file
//   itself stays (it is never a sign of a running game by itself).
// - A folder where the lock file cannot be made (a read-only disk) is not locked, and says why in
//   `unlocked`: nothing can be written there by anyone.
#include <sys/types.h>
#include <memory>
#include <string>

namespace engine {

class DataFolderLock {
 public:
  static constexpr const char* FileName = "shapeclash.lock";

  struct Attempt {
    std::unique_ptr<DataFolderLock> lock;  // null when in use or failed
    pid_t holder = 0;                      // in use: the holder's process id (0 when unknown)
    bool inUse = false;
    std::string unlocked;  // the folder could not be locked at all: why (the game may go on)
  };

  static Attempt Acquire(const std::string& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : _fd(fd) {}
  int _fd;
};

}  // namespace engine
