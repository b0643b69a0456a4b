#pragma once
// Animator: plays an AnimatorController on a GameObject: parameters, a state machine per layer,
// state behaviours, clips on a humanoid avatar's bones, and root motion.
//
// Frame: every enabled Animator of an engine is evaluated once per frame by AnimatorManager in
// FramePhase::Tweens (after Update and the update routines, before LateUpdate). A trigger set in
// Update therefore switches the state in the same frame's evaluation.
//
// Rules (state machine):
// - The first evaluation enters the layer's default state at normalized time 0; later ones
//   advance the current state by deltaTime * speed * state speed (deltaTime scaled or unscaled
//   per updateMode), then take the first transition that fires: Any State transitions first,
//   then the current state's, in authored order. No transition is taken during a crossfade.
// - A transition fires when all its conditions hold and, with an exit time, in the evaluation
//   whose advance carries normalizedTime past exitTime (each loop for a looping state with an
//   exit time below 1). Triggers of its conditions are consumed; other triggers stay set until
//   used or ResetTrigger.
// - A transition of duration 0 switches at once (OnStateExit, then OnStateEnter); a longer one
//   enters the destination at once (OnStateEnter), plays both, keeps showing the source's pose,
//   and ends after `duration` seconds (OnStateExit of the source). Meanwhile IsInTransition is
//   true and GetNextAnimatorStateInfo reports the destination.
// - Play and CrossFade take effect at the next evaluation, as in Unity. normalizedTime
//   -infinity starts a new state at 0 and leaves an already current one alone.
// - Disabled (or inactive): nothing advances, no behaviour is called, bones keep their pose.
//   Enabling again resumes where it stopped; Rebind starts over from the default states with
//   default parameters (no behaviour calls).
//
// Rules (pose):
// - With a valid humanoid avatar each state's clip is applied to the avatar's bones: local
//   rotation = default rotation * clip rotation; hips local position = default + clip offset.
// - applyRootMotion on: the horizontal (x, z) part of layer 0's root translation moves this
//   transform instead (along its own axes), the hips keep only the vertical part. Off: the
//   transform does not move and the hips take the whole offset.
// - Behaviour callbacks may set parameters, Play, disable the animator or Destroy its object
//   (deferred); changing the controller from a callback is refused (logged); DestroyImmediate
//   from a callback is not supported.
//
// Authoring (templates): {"type": "Animator", "fields": {"_controller": "Lifter",
// "_applyRootMotion": false, "_updateMode": "Normal", "_speed": 1}}. Instantiate copies these
// fields, so the copy loads the same controller on Awake; a controller or avatar set from code is
// not copied.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/Avatar.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {

class AnimatorManager;

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 2 };

inline constexpr EnumName kAnimatorUpdateModeNames[] = {{"Normal", 0}, {"UnscaledTime", 2}};
constexpr EnumNames FieldEnumNames(AnimatorUpdateMode) {
  return {kAnimatorUpdateModeNames};
}

class Animator final : public MonoBehaviour {
 public:
  Animator();
  ~Animator() override;
  void Fields(FieldVisitor& f) override;

  // CRC-32 of the text, as an int: the ids states and parameters are known by.
  static int StringToHash(std::string_view name);

  // --- controller and avatar ---
  // The authored controller name ("Lifter" = resources/Animation/Lifter.json), loaded on Awake.
  const std::string& controllerName() const { return _controllerName; }
  void SetControllerName(std::string name) { _controllerName = std::move(name); }
  const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const {
    return _controller;
  }
  // Makes this animator's behaviours and starts over (as Rebind). Null clears it.
  void SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const Avatar>& avatar() const { return _avatar; }
  void SetAvatar(std::shared_ptr<const Avatar> avatar) { _avatar = std::move(avatar); }
  bool isHuman() const { return _avatar && _avatar->isValid() && _avatar->isHuman(); }
  // The avatar's transform for `bone`; null without a valid humanoid avatar or for an unmapped
  // bone.
  Transform* GetBoneTransform(HumanBodyBones bone) const;
  void Rebind();

  // --- parameters (a missing name or a type mismatch logs a warning and changes nothing;
  //     GetBool and SetBool also read and write triggers, as in Unity) ---
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int id) const;
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  int GetInteger(int id) const;

  // --- states (layer -1 = 0; a missing state or layer logs a warning) ---
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
  void Play(int stateNameHash, int layer = -1, float normalizedTime = kKeepTime);
  // Duration as a fraction of the current state's length (Unity's CrossFade).
  void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                 float normalizedTimeOffset = kKeepTime);
  void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration,
                            int layer = -1, float normalizedTimeOffset = kKeepTime);
  // Default-made (IsName false) before the first evaluation or for a missing layer.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  int layerCount() const;
  std::string GetLayerName(int layer) const;

  // --- playback ---
  float speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }
  bool applyRootMotion() const { return _applyRootMotion; }
  void SetApplyRootMotion(bool on) { _applyRootMotion = on; }
  AnimatorUpdateMode updateMode() const { return _updateMode; }
  void SetUpdateMode(AnimatorUpdateMode mode) { _updateMode = mode; }
  // One evaluation by `deltaTime` seconds (before speed); what the frame loop does each frame.
  // Does nothing while disabled or inactive.
  void Evaluate(double deltaTime);

  // --- behaviours of this animator's states (valid until the controller changes) ---
  template <class T>
  T* GetBehaviour() const;
  template <class T>
  std::vector<T*> GetBehaviours() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Pending {
    bool active = false;
    int state = -1;
    float normalizedTime = kKeepTime;
    double duration = 0;  // seconds
  };
  struct LayerState {
    int current = -1;
    double time = 0;  // seconds played, speeds applied
    int next = -1;
    double nextTime = 0;
    double elapsed = 0;
    double duration = 0;
    bool fresh = false;  // no advance since the current state was entered
    Pending pending;
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;  // per state
  };
  struct ParameterValue {
    bool b = false;
    float f = 0;
    int i = 0;
  };
  enum class Hook { Enter, Update, Exit };

  void ResetRuntime();
  void MakeBehaviours();
  int ParameterIndex(int id, AnimatorControllerParameterType type, const char* action) const;
  int LayerIndex(int layer) const;
  void Request(int layer, int stateHash, std::string_view stateName, float normalizedTime,
               double duration, bool normalizedDuration);
  bool EvaluateLayer(int layerIndex, double deltaTime, Vector3& rootDelta);
  bool ApplyPending(int layerIndex);
  bool StartTransition(int layerIndex, const AnimatorController::Transition& transition);
  // Exit the current state (if any) and enter `state` at once; false when a hook stopped it.
  bool SwitchNow(int layerIndex, int state, double time);
  bool BeginCrossfade(int layerIndex, int state, double time, double duration);
  const AnimatorController::Transition* FindTransition(int layerIndex, double before, double after);
  bool ConditionsHold(const AnimatorController::Transition& transition) const;
  void ConsumeTriggers(const AnimatorController::Transition& transition);
  bool Call(Hook hook, int layerIndex, int state, double time);
  AnimatorStateInfo Info(int layerIndex, int state, double time) const;
  double Normalized(int layerIndex, int state, double time) const;
  bool RootPosition(int layerIndex, int state, double normalized, Vector3& position) const;
  void ApplyPose(int layerIndex);
  bool Live() const;

  std::string _controllerName;
  bool _applyRootMotion = false;
  AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
  float _speed = 1;

  std::shared_ptr<const AnimatorController> _controller;
  std::shared_ptr<const Avatar> _avatar;
  std::vector<ParameterValue> _parameters;
  std::vector<LayerState> _layers;
  AnimatorManager* _manager = nullptr;
  bool _evaluating = false;
  uint64_t _generation = 0;  // changes when the runtime is rebuilt
};

template <class T>
T* Animator::GetBehaviour() const {
  for (const LayerState& layer : _layers)
    for (const auto& state : layer.behaviours)
      for (const auto& behaviour : state)
        if (T* match = dynamic_cast<T*>(behaviour.get()))
          return match;
  return nullptr;
}

template <class T>
std::vector<T*> Animator::GetBehaviours() const {
  std::vector<T*> found;
  for (const LayerState& layer : _layers)
    for (const auto& state : layer.behaviours)
      for (const auto& behaviour : state)
        if (T* match = dynamic_cast<T*>(behaviour.get()))
          found.push_back(match);
  return found;
}

}  // namespace engine
