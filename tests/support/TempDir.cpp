/*
 * Makes the folder with mkdtemp, which rewrites the pattern's X characters in place; filesystem
 * errors during cleanup are dropped because a destructor must not throw.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace sc::test {

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "shapeclash-test-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("TempDir: mkdtemp failed");
  _path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(_path, ignored);
}

}  // namespace sc::test
