#include "engine/prefs/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace engine {
namespace {

// The id the holder wrote; it may still be writing it, so an empty file is read again briefly.
pid_t ReadHolder(int fd) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    char text[32] = {};
    const ssize_t bytes = ::pread(fd, text, sizeof text - 1, 0);
    if (bytes > 0) {
      char* end = nullptr;
      const long pid = std::strtol(text, &end, 10);
      if (end != text && pid > 0)
        return pid_t(pid);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return 0;
}

}  // namespace

DataFolderLock::Attempt DataFolderLock::Acquire(const std::string& folder) {
  Attempt attempt;
  const std::string path = (std::filesystem::path(folder) / FileName).string();
  bool writable = true;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  int problem = errno;
  if (fd < 0 && (problem == EROFS || problem == EACCES)) {
    // A read-only folder can still be locked through a lock file made earlier.
    writable = false;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno != ENOENT)
      problem = errno;
  }
  if (fd < 0) {
    attempt.unlocked = "cannot create " + path + ": " + std::strerror(problem);
    return attempt;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      attempt.inUse = true;
      attempt.holder = ReadHolder(fd);
    } else {
      attempt.unlocked = "cannot lock " + path + ": " + std::strerror(errno);
    }
    ::close(fd);
    return attempt;
  }
  if (writable) {
    ::fchmod(fd, 0600);
    const std::string pid = std::to_string(::getpid()) + "\n";
    // On a full disk the id may not fit; the lock holds all the same.
    if (::ftruncate(fd, 0) == 0) {
      [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
  }
  attempt.lock.reset(new DataFolderLock(fd));
  return attempt;
}

DataFolderLock::~DataFolderLock() {
  // Emptied first, so a game that finds the lock taken a moment later never reads a stale id.
  [[maybe_unused]] const int emptied = ::ftruncate(_fd, 0);
  ::close(_fd);
}

}  // namespace engine
