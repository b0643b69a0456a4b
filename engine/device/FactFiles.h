#pragma once
// FactFiles: small file reads and folder creation shared by the device facts.
#include <optional>
#include <string>

namespace engine::FactFiles {

// The whole file, or nothing when it cannot be read.
std::optional<std::string> Read(const std::string& path);
// The first line without surrounding blanks; empty when unreadable.
std::string ReadTrimmedLine(const std::string& path);
std::string Trim(std::string text);
// Creates `path` and its missing parents with mode 0700.
[[nodiscard]] bool MakePrivateFolders(const std::string& path, std::string& error);

}  // namespace engine::FactFiles
