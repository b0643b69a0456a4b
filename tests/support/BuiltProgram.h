#pragma once
// For tests that run one of the build tree's real programs: where it is, and reading what it left.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// Starts `argv` (the program first) with its output and errors in files, adding `environment`
// ("NAME=value") to this process's; the child's id, or -1 when it could not start.
inline pid_t SpawnProgram(std::vector<std::string> argv, const std::string& outFile,
                          const std::string& errFile, std::vector<std::string> environment = {}) {
  std::vector<char*> args;
  for (std::string& argument : argv)
    args.push_back(argument.data());
  args.push_back(nullptr);
  for (char** at = environ; *at; ++at)
    environment.emplace_back(*at);
  std::vector<char*> env;
  for (std::string& variable : environment)
    env.push_back(variable.data());
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace sc::test
