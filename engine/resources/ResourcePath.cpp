#include "engine/resources/ResourcePath.h"

#include <cstdlib>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;
namespace {

bool HasParentSegment(std::string_view path) {
  size_t start = 0;
  // The end position itself is still a valid start, so the empty segment after a trailing slash is
  // visited too. Whole segments are compared: "a/../b" matches, "a..b" does not.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (path.substr(start, end - start) == "..")
      return true;
    start = end + 1;
  }
  return false;
}

bool IsInside(const fs::path& file, const fs::path& root) {
  auto f = file.begin();
  // Comparing element by element keeps "/data/resources2/x" out of "/data/resources", which a
  // plain text prefix test would let in.
  for (auto r = root.begin(); r != root.end(); ++r, ++f) {
    if (r->empty())
      continue;  // a trailing separator
    if (f == file.end() || *f != *r)
      return false;
  }
  return true;
}

fs::path MarkedFolder(const fs::path& folder) {
  std::error_code error;
  return fs::is_regular_file(folder / "README.md", error) ? folder : fs::path();
}

}  // namespace

fs::path ResourcePath::DefaultRoot() {
  if (const char* configured = std::getenv("SHAPECLASH_RESOURCES"); configured && *configured)
    return fs::path(configured);
  if (fs::path installed = InstalledRoot(); !installed.empty())
    return installed;
  return SourceTreeRoot();
}

fs::path ResourcePath::InstalledRoot() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error)
    return {};
  return MarkedFolder(executable.parent_path().parent_path() / "share" / "shapeclash" /
                      "resources");
}

fs::path ResourcePath::SourceTreeRoot() {
  return MarkedFolder(SC_SOURCE_RESOURCES);
}

std::string ResourcePath::FileName(std::string_view path, std::string_view extension) {
  return std::string(path) + std::string(extension);
}

bool ResourcePath::Resolve(const fs::path& root, std::string_view path, fs::path& file,
                           std::string& problem, std::string_view extension) {
  if (path.empty()) {
    problem = "'': the path is empty";
    return false;
  }
  if (path.front() == '/' || HasParentSegment(path)) {
    problem = "'" + std::string(path) + "': the path leaves the resources folder";
    return false;
  }
  if (root.empty()) {
    problem = "no resources folder (set SHAPECLASH_RESOURCES or call Resources::SetRoot)";
    return false;
  }
  const fs::path candidate = root / FileName(path, extension);
  std::error_code error;
  if (!fs::is_regular_file(candidate, error)) {
    problem = FileName(path, extension) + ": no such file";
    return false;
  }
  const fs::path real = fs::canonical(candidate, error);
  const fs::path realRoot = error ? fs::path() : fs::canonical(root, error);
  if (error || !IsInside(real, realRoot)) {
    problem = "'" + std::string(path) + "': the path leaves the resources folder";
    return false;
  }
  file = real;
  return true;
}

}  // namespace engine
