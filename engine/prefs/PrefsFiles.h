#pragma once
// PrefsFiles: file-system steps around the preferences database (folders, modes, moving aside).
//
// Rules:
// - Player data files are mode 0600 whatever the umask; folders made here are 0700.
// - A bad file is renamed, never deleted, together with its -wal and -shm companions.
#include <optional>
#include <string>

namespace engine::PrefsFiles {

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
