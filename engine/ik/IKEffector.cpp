/*
 * Visits an effector's authored settings; position, rotation and bone come from binding.
 */
#include "engine/ik/IKEffector.h"

namespace engine {

void IKEffector::Fields(FieldVisitor& f) {
  f("positionWeight", positionWeight);
  f("rotationWeight", rotationWeight);
  f("target", target);
}

}  // namespace engine
