#pragma once
// SmallDisk: a tmpfs of a few hundred KiB mounted on a fresh folder, for tests of a full or
// read-only disk with the kernel's own ENOSPC and EROFS. Mounting needs CAP_SYS_ADMIN (root on
// the project's machines); where it is refused, mounted() is false and the tests skip.
#include <cstddef>
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace sc::test {

class SmallDisk {
 public:
  explicit SmallDisk(size_t kib = 512);
  ~SmallDisk();  // unmounts (lazily, so files still open do not keep it)
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return _mounted; }
  // Why the mount failed ("" when mounted).
  const std::string& problem() const { return _problem; }
  const std::filesystem::path& path() const { return _path; }
  std::string file(const std::string& name) const { return (_path / name).string(); }

  // Takes every free byte with a filler file, so the next block any write needs fails ENOSPC.
  void Fill();
  // Removes the filler again.
  void Free();
  // Remounts read-only (writes fail EROFS) or writable again; false when refused (for example
  // while a file is open for writing).
  bool SetReadOnly(bool readOnly);

 private:
  TempDir _dir;
  std::filesystem::path _path;
  std::string _options;
  std::string _problem;
  bool _mounted = false;
};

}  // namespace sc::test
