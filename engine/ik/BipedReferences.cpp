/*
 * Tells whether a rig has any bones to bind, and passes each reference to a field visitor by name.
 */
#include "engine/ik/BipedReferences.h"

namespace engine {

// `root` is not tested: references holding only a root count as empty, so FullBodyBipedIK does not
// bind them in Awake.
bool BipedReferences::IsEmpty() const {
  return !pelvis && !leftThigh && !leftCalf && !leftFoot && !rightThigh && !rightCalf &&
         !rightFoot && !leftUpperArm && !leftForearm && !leftHand && !rightUpperArm &&
         !rightForearm && !rightHand;
}

void BipedReferences::Fields(FieldVisitor& f) {
  f("root", root);
  f("pelvis", pelvis);
  f("leftThigh", leftThigh);
  f("leftCalf", leftCalf);
  f("leftFoot", leftFoot);
  f("rightThigh", rightThigh);
  f("rightCalf", rightCalf);
  f("rightFoot", rightFoot);
  f("leftUpperArm", leftUpperArm);
  f("leftForearm", leftForearm);
  f("leftHand", leftHand);
  f("rightUpperArm", rightUpperArm);
  f("rightForearm", rightForearm);
  f("rightHand", rightHand);
}

}  // namespace engine
