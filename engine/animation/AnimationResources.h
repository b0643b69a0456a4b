#pragma once
// AnimationResources: loads animator controllers (Animation/<name>.json) and clips
// (Animation/Clips/<name>.json) from the resources folder, once each.
//
// Rules:
// - The folder is the template loader's (Resources::root()) unless SetRoot points elsewhere;
//   SetRoot drops what was loaded. Names with "..", a leading "/" or empty are refused.
// - A file that cannot be used (missing, not JSON, a member of the wrong type, an unknown member,
//   a value the controller or clip refuses) gives null; the logged error names the file and the
//   field: "AnimatorController: Animation/Lifter.json: field 'layers[0].states[1].length':
//   expected a number, found string". It stays in lastError() until the next load.
// - Loaded data is immutable and shared; animators keep what they use alive.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"

namespace engine {

class AnimationResources {
 public:
  [[nodiscard]] static std::shared_ptr<const AnimatorController> LoadController(
      std::string_view name);
  [[nodiscard]] static std::shared_ptr<const AnimationClip> LoadClip(std::string_view name);

  // Both take the text of one file; `file` names it in messages. Not cached.
  [[nodiscard]] static std::shared_ptr<const AnimatorController> ControllerFromJson(
      std::string_view text, const std::string& file);
  [[nodiscard]] static std::shared_ptr<const AnimationClip> ClipFromJson(std::string_view text,
                                                                         const std::string& file);

  static void SetRoot(const std::filesystem::path& root);
  static std::filesystem::path root();
  static void UnloadAll();
  static const std::string& lastError();
};

}  // namespace engine
