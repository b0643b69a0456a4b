#pragma once
// AvatarBuilder: makes a humanoid Avatar from a skeleton and its bone-name map (Unity's).
//
// Rules:
// - Each HumanBone's boneName is looked up under `root` (root included, depth first, first match
//   wins; inactive objects too). The avatar is named after `root`.
// - The avatar is invalid, with one logged error naming the problems, when a required bone is
//   not mapped or its mapped transform is missing, when a humanName is not a human bone name,
//   or when a human bone is mapped twice:
//   "AvatarBuilder: avatar 'Gigi' is not valid: missing required human bones: Head
//   ('mixamorig:Head' not found), LeftFoot". The result is never null.
#include <memory>

#include "engine/animation/Avatar.h"
#include "engine/animation/HumanDescription.h"
#include "engine/core/GameObject.h"

namespace engine {

class AvatarBuilder {
 public:
  [[nodiscard]] static std::shared_ptr<Avatar> BuildHumanAvatar(GameObject& root,
                                                                const HumanDescription& human);
};

}  // namespace engine
