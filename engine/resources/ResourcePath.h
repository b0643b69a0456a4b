#pragma once
// ResourcePath: where the resources folder is, and which file a resource path names.
//
// Rules:
// - The default folder is $SHAPECLASH_RESOURCES when set, else the installed folder beside the
//   executable (<bin>/../share/shapeclash/resources, as `cmake --install` lays it out), else the
//   source tree's resources/ that the build recorded (build trees wherever they are, and the
//   test programs). A folder counts only when it holds the README.md that marks it.
// - "Levels/Level_Lifting" names "<root>/Levels/Level_Lifting.json". Empty paths, absolute
//   paths, ".." segments and files whose real location (symlinks resolved) is outside the root
//   are refused. Other kinds of file name their extension: ("Sprites/coin", ".svg").
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class ResourcePath {
 public:
  // "" when no folder is found.
  static std::filesystem::path DefaultRoot();
  // The two places DefaultRoot looks after the environment, each "" when it holds no folder.
  static std::filesystem::path InstalledRoot();
  static std::filesystem::path SourceTreeRoot();
  // The file `path` names under `root`; false with the problem in `problem`, e.g.
  // "'../x': the path leaves the resources folder" or "Levels/X.json: no such file".
  [[nodiscard]] static bool Resolve(const std::filesystem::path& root, std::string_view path,
                                    std::filesystem::path& file, std::string& problem,
                                    std::string_view extension = ".json");
  // "Levels/X" -> "Levels/X.json": how messages name the file.
  static std::string FileName(std::string_view path, std::string_view extension = ".json");
};

}  // namespace engine
