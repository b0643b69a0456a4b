#pragma once
// AnimatorController: a checked state machine (parameters, layers, states, transitions) that
// animators run. Immutable once made; shared by every animator that uses it.
//
// Rules:
// - FromData checks the authored record (see AnimatorControllerData.h); clips named by states
//   come from `clips` (the loader passes AnimationResources::LoadClip). Problems come back as
//   "field 'layers[0].transitions[1].to': no state 'Jump' in layer 'Base Layer'".
// - Each behaviour entry is created once here, so a bad type or field is reported at load.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorControllerData.h"

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionMode {
  If = 1,
  IfNot = 2,
  Greater = 3,
  Less = 4,
  Equals = 6,
  NotEqual = 7
};

class AnimatorController {
 public:
  struct Parameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Trigger;
    bool defaultBool = false;
    float defaultFloat = 0;
    int defaultInt = 0;
  };
  struct Condition {
    int parameter = 0;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
  };
  static constexpr int kAnyState = -1;
  struct Transition {
    int from = kAnyState;
    int to = 0;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    float offset = 0;
    bool canTransitionToSelf = true;
  };
  struct State {
    std::string name;
    int shortNameHash = 0;
    int fullPathHash = 0;
    std::shared_ptr<const AnimationClip> clip;
    float length = 1;
    bool loop = false;
    float speed = 1;
    std::vector<StateBehaviourData> behaviours;
  };
  struct Layer {
    std::string name;
    int defaultState = 0;
    std::vector<State> states;
    std::vector<Transition> transitions;  // Any State transitions first, then authored order
    int FindState(int hash) const;        // short or full-path hash; -1 when missing
  };

  using ClipSource = std::function<std::shared_ptr<const AnimationClip>(const std::string& name,
                                                                        std::string& error)>;
  [[nodiscard]] static bool FromData(const AnimatorControllerData& data, const ClipSource& clips,
                                     AnimatorController& controller, std::string& error);

  const std::string& name() const { return _name; }
  const std::vector<Parameter>& parameters() const { return _parameters; }
  const std::vector<Layer>& layers() const { return _layers; }
  int FindParameter(int nameHash) const;  // -1 when missing

 private:
  std::string _name;
  std::vector<Parameter> _parameters;
  std::vector<Layer> _layers;
};

}  // namespace engine
