#pragma once
// For tests that run one of the build tree's real programs: where it is, and reading what it left.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace sc::test {

// <build>/<folder>/<name>: test programs sit in <build>/tests.
inline std::filesystem::path BuiltProgram(const char* folder, const char* name) {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / folder /
         name;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

}  // namespace sc::test
