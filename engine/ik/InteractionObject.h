#pragma once
// InteractionObject: something a character's effectors interact with, and the timeline they run
// while doing so: weight curves, targets per effector, pause points and authored events.
//
// Authored fields (see resources/README.md for the format):
//   "weightCurves": [{"type": "PositionWeight", "curve": {"keys": [{"time": 0, "value": 0}]}}]
//       PositionWeight drives the effector's positionWeight, RotationWeight its rotationWeight;
//   "events": [{"time": 0.5, "pause": true,
//               "messages": [{"function": "FoodOnMouth", "recipient": "Eater"}]}]
//       each message calls a method registered with SC_REGISTER_METHOD ("Method" or
//       "Type.Method") on the recipient's components; no recipient means this object;
//   "targets": [{"effector": 6, "target": "Grip"}]   where an effector goes (else this object).
//
// Rules:
// - length() is the latest key time of the curves or time of the events: the timeline ends there.
// - An event that calls a method nobody on the recipient has is logged as an error naming the
//   object, the event and the method; the other messages still run.
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ik/FullBodyBipedEffector.h"
#include "engine/ik/IKCurve.h"

namespace engine {

class InteractionObject final : public MonoBehaviour {
 public:
  enum class WeightCurveType { PositionWeight = 0, RotationWeight = 1 };
  static constexpr EnumName kWeightCurveTypeNames[] = {{"PositionWeight", 0},
                                                       {"RotationWeight", 1}};
  friend constexpr EnumNames FieldEnumNames(WeightCurveType) { return {kWeightCurveTypeNames}; }

  struct WeightCurve {
    WeightCurveType type = WeightCurveType::PositionWeight;
    IKCurve curve;
    void Fields(FieldVisitor& f);
  };
  struct Message {
    std::string function;
    Ref<GameObject> recipient;
    void Fields(FieldVisitor& f);
  };
  struct InteractionEvent {
    float time = 0;
    bool pause = false;
    std::vector<Message> messages;
    void Fields(FieldVisitor& f);
  };
  struct InteractionTarget {
    FullBodyBipedEffector effector = FullBodyBipedEffector::RightHand;
    Ref<Transform> target;
    void Fields(FieldVisitor& f);
  };

  std::vector<WeightCurve> weightCurves;
  std::vector<InteractionEvent> events;
  std::vector<InteractionTarget> targets;

  float length() const;
  // The first live target authored for `effector`, else this object's transform.
  Transform& GetTarget(FullBodyBipedEffector effector) const;
  // The first curve of `type`; null when none is authored.
  const IKCurve* GetCurve(WeightCurveType type) const;
  // Sends the messages of events[index]; an index out of range does nothing.
  void Trigger(size_t index);

  void Fields(FieldVisitor& f) override;
};

}  // namespace engine
