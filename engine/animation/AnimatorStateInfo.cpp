/*
 * Matches a name by hash; the zero check stops a name hashing to 0 from matching an empty info.
 */
#include "engine/animation/AnimatorStateInfo.h"

#include "engine/animation/Animator.h"

namespace engine {

bool AnimatorStateInfo::IsName(const std::string& name) const {
  if (shortNameHash == 0 && fullPathHash == 0)
    return false;
  const int hash = Animator::StringToHash(name);
  return hash == shortNameHash || hash == fullPathHash;
}

}  // namespace engine
