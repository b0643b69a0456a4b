#pragma once
// BenchDataDir: a private folder for one bench run's player data, removed afterwards: a fresh
// temporary one named after the bench, or `fixed` emptied first (the same path every run keeps
// callgrind counts equal across runs). path() is empty when no folder could be made.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace sc::bench {

class BenchDataDir {
 public:
  explicit BenchDataDir(const std::string& bench, const std::string& fixed = {}) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fixed.empty()) {
      fs::remove_all(fixed, error);
      if (fs::create_directories(fixed, error))
        _path = fixed;
      return;
    }
    std::string pattern = (fs::temp_directory_path() / ("sc-" + bench + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()))
      _path = pattern;
  }
  ~BenchDataDir() {
    std::error_code error;
    if (!_path.empty())
      std::filesystem::remove_all(_path, error);
  }
  BenchDataDir(const BenchDataDir&) = delete;
  BenchDataDir& operator=(const BenchDataDir&) = delete;
  const std::string& path() const { return _path; }

 private:
  std::string _path;
};

}  // namespace sc::bench
