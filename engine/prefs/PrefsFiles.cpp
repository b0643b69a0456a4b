#include "engine/prefs/PrefsFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace engine::PrefsFiles {
namespace {

namespace fs = std::filesystem;

constexpr const char* CompanionSuffixes[] = {"-wal", "-shm"};

// lstat looks at the link itself, so a dangling symbolic link still counts as a taken name.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string Errno(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

}  // namespace

std::optional<FolderProblem> EnsureFolder(const std::string& folder) {
  fs::path current;
  for (const auto& part : fs::path(folder)) {
    current /= part;
    if (::mkdir(current.c_str(), 0700) == 0) {
      // The umask may have narrowed the mode.
      ::chmod(current.c_str(), 0700);
    } else if (errno != EEXIST) {
      return FolderProblem{current.string(), std::strerror(errno)};
    }
  }
  if (!fs::is_directory(folder))
    return FolderProblem{folder, "not a folder"};
  return std::nullopt;
}

bool EnsureParentFolder(const std::string& path, std::string& error) {
  const fs::path parent = fs::path(path).parent_path();
  if (parent.empty())
    return true;
  const auto problem = EnsureFolder(parent.string());
  if (!problem)
    return true;
  error = problem->reason == "not a folder"
              ? problem->folder + " is not a folder"
              : "cannot create folder " + problem->folder + ": " + problem->reason;
  return false;
}

bool MakePrivateFile(const std::string& path, std::string& error) {
  // O_NOFOLLOW fails the open when the last path part is a symbolic link, so fchmod does not reach
  // the link's target.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = Errno("cannot open " + path);
    return false;
  }
  // The umask may have narrowed the creation mode, and an older file may be wider.
  const bool ok = ::fchmod(fd, 0600) == 0;
  if (!ok)
    error = Errno("cannot set the mode of " + path);
  ::close(fd);
  RestrictCompanions(path);
  return ok;
}

void RestrictCompanions(const std::string& path) {
  for (const char* suffix : CompanionSuffixes) {
    const std::string companion = path + suffix;
    if (Exists(companion))
      ::chmod(companion.c_str(), 0600);
  }
}

std::optional<std::string> MoveAside(const std::string& path, std::string& error) {
  const std::string base = path + ".corrupt-" + UtcStamp();
  std::string target = base;
  // rename silently replaces an existing file, so all three names must be free before one is
  // chosen.
  for (int n = 2; Exists(target) || Exists(target + "-wal") || Exists(target + "-shm"); ++n)
    target = base + "-" + std::to_string(n);
  if (::rename(path.c_str(), target.c_str()) != 0) {
    error = Errno("cannot rename " + path);
    return std::nullopt;
  }
  for (const char* suffix : CompanionSuffixes) {
    const std::string companion = path + suffix;
    // A stale WAL left beside a new empty file would be replayed into it.
    if (Exists(companion) && ::rename(companion.c_str(), (target + suffix).c_str()) != 0) {
      error = Errno("cannot rename " + companion);
      return std::nullopt;
    }
  }
  return target;
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

}  // namespace engine::PrefsFiles
