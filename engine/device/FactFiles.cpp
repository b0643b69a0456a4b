/*
 * Small helpers that read fact files as text and create folders. Read tells an unreadable file
 * from an empty one, while ReadTrimmedLine gives an empty string for both.
 */
#include "engine/device/FactFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine::FactFiles {

std::optional<std::string> Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Trim(std::string text) {
  const char* blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos)
    return "";
  const auto last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

std::string ReadTrimmedLine(const std::string& path) {
  const auto text = Read(path);
  if (!text)
    return "";
  // Without a newline, find gives npos and substr takes the whole text.
  return Trim(text->substr(0, text->find('\n')));
}

bool MakePrivateFolders(const std::string& path, std::string& error) {
  std::filesystem::path current;
  for (const auto& part : std::filesystem::path(path)) {
    current /= part;
    // Existing parents report EEXIST and are passed over, keeping their mode.
    if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot create " + current.string() + ": " + std::strerror(errno);
      return false;
    }
  }
  // EEXIST also comes back for a plain file, so the final path is checked for being a folder.
  if (!std::filesystem::is_directory(path)) {
    error = path + " is not a folder";
    return false;
  }
  return true;
}

}  // namespace engine::FactFiles
