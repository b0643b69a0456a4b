#pragma once
// PrefsFiles: file-system steps around the preferences database (folders, modes, moving aside).
//
// Rules:
// - Player data files are mode 0600 whatever the umask; folders made here are 0700.
// - A bad file is renamed, never deleted, together with its -wal and -shm companions.
#include <optional>
#include <string>

namespace engine::PrefsFiles {

// A folder that could not be made: which one, and why (strerror's text, or "not a folder").
struct FolderProblem {
  std::string folder;
  std::string reason;
};
// Creates `folder` and every missing folder above it, each 0700 whatever the umask; folders that
// exist are left as they are.
[[nodiscard]] std::optional<FolderProblem> EnsureFolder(const std::string& folder);
// Creates the missing folders above `path`.
[[nodiscard]] bool EnsureParentFolder(const std::string& path, std::string& error);
// Creates `path` if missing and sets mode 0600 on it and on its -wal/-shm files if present.
[[nodiscard]] bool MakePrivateFile(const std::string& path, std::string& error);
void RestrictCompanions(const std::string& path);
// "<path>.corrupt-<UTC yyyyMMdd-HHmmss>" (with "-2", "-3"... if taken); the new main path.
std::optional<std::string> MoveAside(const std::string& path, std::string& error);
// The UTC time as yyyyMMdd-HHmmss.
std::string UtcStamp();

}  // namespace engine::PrefsFiles
