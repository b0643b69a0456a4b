#pragma once
// ResourcePath: where the resources folder is, and which file a resource path names.
//
// Rules:
// - The default folder is $SHAPECLASH_RESOURCES when set, else the first "resources" folder
//   holding a README.md found walking up from the executable's folder (so installed games,
//   build trees and test programs all find the source tree's resources/).
// - "Levels/Level_Lifting" names "<root>/Levels/Level_Lifting.json". Empty paths, absolute
//   paths, ".." segments and files whose real location (symlinks resolved) is outside the root
//   are refused.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class ResourcePath {
 public:
  // "" when no folder is found.
  static std::filesystem::path DefaultRoot();
  // The file `path` names under `root`; false with the problem in `problem`, e.g.
  // "'../x': the path leaves the resources folder" or "Levels/X.json: no such file".
  [[nodiscard]] static bool Resolve(const std::filesystem::path& root, std::string_view path,
                                    std::filesystem::path& file, std::string& problem);
  // "Levels/X" -> "Levels/X.json": how messages name the file.
  static std::string FileName(std::string_view path);
};

}  // namespace engine
