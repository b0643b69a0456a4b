#include "engine/animation/Animator.h"

#include <array>
#include <cmath>

#include "engine/animation/AnimationResources.h"
#include "engine/animation/AnimatorManager.h"
#include "engine/animation/StateBehaviourRegistry.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"

namespace engine {

SC_REGISTER_COMPONENT(Animator);

namespace {

using ParameterType = AnimatorControllerParameterType;

// Each entry is the remainder of one byte value after eight shifts with the reflected CRC-32
// polynomial, so hashing needs one lookup per character. Entry 128, for example, shifts down to 1
// in seven steps and becomes 0xEDB88320 in the eighth.
std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

const char* ParameterTypeName(ParameterType type) {
  switch (type) {
    case ParameterType::Trigger:
      return "Trigger";
    case ParameterType::Bool:
      return "Bool";
    case ParameterType::Float:
      return "Float";
    case ParameterType::Int:
      return "Int";
  }
  return "?";
}

// Whether the advance from `before` to `after` (normalized) carries past the exit time.
bool CrossesExitTime(double before, double after, double exitTime, bool loop, bool fresh) {
  // A state that has not advanced yet has its start moved to just below the exit time if it is at
  // or past it. Otherwise an exit time of 0 would be missed by a state entered at 0, because the
  // test below excludes the start point.
  if (fresh)
    before = std::nextafter(std::min(before, exitTime), -1e300);
  // The next exit point after `before`. A looping state repeats it every loop: with exit time
  // 0.75, 2.6 gives 2.75, and exactly 2.75 gives 3.75, so one point does not fire twice. The max
  // keeps the first point at the exit time itself. An exit time of 1 or more, or a state that does
  // not loop, has a single point.
  double point = exitTime;
  if (loop && exitTime < 1)
    point = exitTime + std::max(0.0, std::floor(before - exitTime) + 1);
  return before < point && point <= after;
}

}  // namespace

Animator::Animator() = default;

// OnDisable may already have removed this animator, so Remove can be called twice for it. The
// manager pointer is kept from the first successful OnEnable and is not cleared here, so the
// manager has to outlive the animator.
Animator::~Animator() {
  if (_manager)
    _manager->Remove(*this);
}

// These strings are the keys used in authored templates; renaming one disconnects existing data
// from its member.
void Animator::Fields(FieldVisitor& f) {
  f("_controller", _controllerName);
  f("_applyRootMotion", _applyRootMotion);
  f("_updateMode", _updateMode);
  f("_speed", _speed);
}

// The table is built on the first call and shared afterwards. Empty text gives 0, because the
// start value and the final inversion cancel out. Hashes with the top bit set come out as negative
// ints, so a negative id is a normal one.
int Animator::StringToHash(std::string_view name) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  uint32_t crc = 0xFFFFFFFFu;
  for (const char c : name)
    crc = table[(crc ^ uint8_t(c)) & 0xFFu] ^ (crc >> 8);
  return int(crc ^ 0xFFFFFFFFu);
}

// --- lifecycle ---

void Animator::Awake() {
  // A controller already set from code wins over the authored name. After a failed load
  // _controller stays null, and Evaluate then returns at once.
  if (!_controller && !_controllerName.empty()) {
    auto loaded = AnimationResources::LoadController(_controllerName);
    if (loaded)
      SetRuntimeAnimatorController(std::move(loaded));
    else
      Debug::LogError("Animator: '" + name() + "': the controller '" + _controllerName +
                      "' could not be loaded");
  }
}

void Animator::OnEnable() {
  if (!_manager && !gameObject().isTemplate())
    _manager = &AnimatorManager::Of(gameObject().scene().engine());
  if (_manager)
    _manager->Add(*this);
}

void Animator::OnDisable() {
  if (_manager)
    _manager->Remove(*this);
}

// A deferred Destroy leaves the object active for a while; checking the request as well stops
// evaluation and further callbacks right away.
bool Animator::Live() const {
  return isActiveAndEnabled() && !destroyRequested();
}

// --- controller and avatar ---

void Animator::SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller) {
  // MakeBehaviours destroys the behaviours and layers, while a callback is still running on one of
  // those behaviours and the evaluation below it holds references into _layers.
  if (_evaluating) {
    Debug::LogError("Animator: '" + name() +
                    "': the controller cannot change inside a state behaviour; change it after "
                    "the evaluation");
    return;
  }
  _controller = std::move(controller);
  // The behaviours come first: ResetRuntime carries them over and resets everything else in the
  // layers that were just made.
  MakeBehaviours();
  ResetRuntime();
}

// Builds _layers to match the controller, so layer and state indices are the same in both. A
// behaviour that cannot be created is logged and left out, while the others of its state keep
// their authored order. A null controller leaves no layers, which makes LayerIndex return -1 for
// every layer.
void Animator::MakeBehaviours() {
  _layers.clear();
  if (!_controller)
    return;
  _layers.resize(_controller->layers().size());
  for (size_t l = 0; l < _layers.size(); ++l) {
    const AnimatorController::Layer& layer = _controller->layers()[l];
    _layers[l].behaviours.resize(layer.states.size());
    for (size_t s = 0; s < layer.states.size(); ++s)
      for (const StateBehaviourData& data : layer.states[s].behaviours) {
        std::string error;
        auto behaviour = StateBehaviourRegistry::Create(data.type, data.fields, error);
        if (behaviour)
          _layers[l].behaviours[s].push_back(std::move(behaviour));
        else
          Debug::LogError("Animator: '" + name() + "': state '" + layer.states[s].name +
                          "': " + error);
      }
  }
}

// Also reachable from a callback through Rebind; the new generation makes the running Call and
// Evaluate stop using the state they had.
void Animator::ResetRuntime() {
  ++_generation;
  for (LayerState& layer : _layers) {
    // Moved out and back because assigning a fresh LayerState would destroy the behaviours,
    // possibly including the one whose callback is running. Moving the outer vector also leaves
    // the per-state lists where they are, so the reference held by Call stays valid.
    auto behaviours = std::move(layer.behaviours);
    layer = LayerState{};
    layer.behaviours = std::move(behaviours);
  }
  _parameters.clear();
  if (!_controller)
    return;
  // Same order as the controller's parameters, so an index from FindParameter or a condition fits
  // both lists.
  for (const AnimatorController::Parameter& p : _controller->parameters())
    _parameters.push_back({p.defaultBool, p.defaultFloat, p.defaultInt});
}

void Animator::Rebind() {
  ResetRuntime();
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
  return isHuman() ? _avatar->Bone(bone) : nullptr;
}

// --- parameters ---

int Animator::ParameterIndex(int id, ParameterType type, const char* action) const {
  // Turns an id into an index for _parameters, or logs and returns -1, on which setters do nothing
  // and getters return false or 0. `action` serves the message only.
  const int index = _controller ? _controller->FindParameter(id) : -1;
  if (index < 0) {
    Debug::LogWarning("Animator: '" + name() + "': " + action + ": no parameter with id " +
                      std::to_string(id) + " in the controller");
    return -1;
  }
  const AnimatorController::Parameter& parameter = _controller->parameters()[size_t(index)];
  // Accepted in one direction only: SetBool and GetBool work on a trigger, but SetTrigger on a
  // Bool is a mismatch.
  const bool boolLike = type == ParameterType::Bool && parameter.type == ParameterType::Trigger;
  if (parameter.type != type && !boolLike) {
    Debug::LogWarning("Animator: '" + name() + "': " + action + ": the parameter '" +
                      parameter.name + "' is a " + ParameterTypeName(parameter.type) + ", not a " +
                      ParameterTypeName(type));
    return -1;
  }
  return index;
}

void Animator::SetTrigger(int id) {
  if (const int i = ParameterIndex(id, ParameterType::Trigger, "SetTrigger"); i >= 0)
    _parameters[size_t(i)].b = true;
}
void Animator::ResetTrigger(int id) {
  if (const int i = ParameterIndex(id, ParameterType::Trigger, "ResetTrigger"); i >= 0)
    _parameters[size_t(i)].b = false;
}
void Animator::SetBool(int id, bool value) {
  if (const int i = ParameterIndex(id, ParameterType::Bool, "SetBool"); i >= 0)
    _parameters[size_t(i)].b = value;
}
bool Animator::GetBool(int id) const {
  const int i = ParameterIndex(id, ParameterType::Bool, "GetBool");
  return i >= 0 && _parameters[size_t(i)].b;
}
void Animator::SetFloat(int id, float value) {
  if (const int i = ParameterIndex(id, ParameterType::Float, "SetFloat"); i >= 0)
    _parameters[size_t(i)].f = value;
}
float Animator::GetFloat(int id) const {
  const int i = ParameterIndex(id, ParameterType::Float, "GetFloat");
  return i >= 0 ? _parameters[size_t(i)].f : 0.0f;
}
void Animator::SetInteger(int id, int value) {
  if (const int i = ParameterIndex(id, ParameterType::Int, "SetInteger"); i >= 0)
    _parameters[size_t(i)].i = value;
}
int Animator::GetInteger(int id) const {
  const int i = ParameterIndex(id, ParameterType::Int, "GetInteger");
  return i >= 0 ? _parameters[size_t(i)].i : 0;
}

// --- states ---

int Animator::LayerIndex(int layer) const {
  // A negative layer means layer 0 and one past the end gives -1. Without a controller there are
  // no layers, so the result is -1 there too; a result of 0 or more therefore implies that
  // _controller is set.
  const int index = layer < 0 ? 0 : layer;
  return index < int(_layers.size()) ? index : -1;
}

int Animator::layerCount() const {
  return int(_layers.size());
}

std::string Animator::GetLayerName(int layer) const {
  // Queries do not treat a negative layer as 0, unlike Play and CrossFade, so -1 is tested before
  // LayerIndex could turn it into 0.
  const int index = layer >= 0 ? LayerIndex(layer) : -1;
  return index < 0 ? std::string() : _controller->layers()[size_t(index)].name;
}

// Checks the state and stores the request for the next evaluation; no callback runs here. A second
// request for the same layer before then replaces the first, while an unknown state leaves the
// stored one in place. `stateName` is used only in the warning and is empty when the caller gave a
// hash.
void Animator::Request(int layer, int stateHash, std::string_view stateName, float normalizedTime,
                       double duration, bool normalizedDuration) {
  const int index = LayerIndex(layer);
  const int state = index < 0 ? -1 : _controller->layers()[size_t(index)].FindState(stateHash);
  if (state < 0) {
    const std::string label = stateName.empty() ? "with id " + std::to_string(stateHash)
                                                : "'" + std::string(stateName) + "'";
    Debug::LogWarning("Animator: '" + name() + "': no state " + label + " in layer " +
                      std::to_string(layer < 0 ? 0 : layer));
    return;
  }
  LayerState& runtime = _layers[size_t(index)];
  // A fraction becomes seconds here, using the state current at the time of the request: 0.25 of a
  // 2 second state is 0.5 seconds. During a crossfade that is the source state. With no current
  // state the duration is 0, which means a direct switch.
  if (normalizedDuration)
    duration *= runtime.current >= 0
                    ? _controller->layers()[size_t(index)].states[size_t(runtime.current)].length
                    : 0.0;
  runtime.pending = Pending{true, state, normalizedTime, std::max(0.0, duration)};
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  Request(layer, StringToHash(stateName), stateName, normalizedTime, 0, false);
}
void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
  Request(layer, stateNameHash, {}, normalizedTime, 0, false);
}
void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
  Request(layer, StringToHash(stateName), stateName, normalizedTimeOffset,
          normalizedTransitionDuration, true);
}
void Animator::CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration,
                                    int layer, float normalizedTimeOffset) {
  Request(layer, StringToHash(stateName), stateName, normalizedTimeOffset, fixedTransitionDuration,
          false);
}

// Not wrapped, so the whole part counts finished loops: 5 seconds into a 2 second state is 2.5.
// The state's length must not be 0.
double Animator::Normalized(int layerIndex, int state, double time) const {
  return time / _controller->layers()[size_t(layerIndex)].states[size_t(state)].length;
}

// A state of -1, meaning nothing entered yet or no crossfade running, gives the default-made info.
// As in Normalized, the time is not wrapped.
AnimatorStateInfo Animator::Info(int layerIndex, int state, double time) const {
  AnimatorStateInfo info;
  if (state < 0)
    return info;
  const AnimatorController::State& s =
      _controller->layers()[size_t(layerIndex)].states[size_t(state)];
  info.shortNameHash = s.shortNameHash;
  info.fullPathHash = s.fullPathHash;
  info.normalizedTime = float(time / s.length);
  info.length = s.length;
  info.speed = s.speed;
  info.loop = s.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  const int index = layer >= 0 ? LayerIndex(layer) : -1;
  if (index < 0)
    return {};
  const LayerState& runtime = _layers[size_t(index)];
  return Info(index, runtime.current, runtime.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  const int index = layer >= 0 ? LayerIndex(layer) : -1;
  if (index < 0)
    return {};
  const LayerState& runtime = _layers[size_t(index)];
  return Info(index, runtime.next, runtime.nextTime);
}

bool Animator::IsInTransition(int layer) const {
  const int index = layer >= 0 ? LayerIndex(layer) : -1;
  return index >= 0 && _layers[size_t(index)].next >= 0;
}

// --- evaluation ---

bool Animator::Call(Hook hook, int layerIndex, int state, double time) {
  // Runs one hook on a state's behaviours in order. False means a callback reset the runtime or
  // made the animator stop being live; the remaining behaviours are skipped, and callers must
  // return without further changes to the layer.
  const uint64_t generation = _generation;
  // Index walk: a behaviour may not add or remove behaviours, but the list must stay valid.
  auto& behaviours = _layers[size_t(layerIndex)].behaviours[size_t(state)];
  for (size_t i = 0; i < behaviours.size(); ++i) {
    const AnimatorStateInfo info = Info(layerIndex, state, time);
    StateMachineBehaviour& behaviour = *behaviours[i];
    switch (hook) {
      case Hook::Enter:
        behaviour.OnStateEnter(*this, info, layerIndex);
        break;
      case Hook::Update:
        behaviour.OnStateUpdate(*this, info, layerIndex);
        break;
      case Hook::Exit:
        behaviour.OnStateExit(*this, info, layerIndex);
        break;
    }
    // Tested after every callback, since any of them may call Rebind, disable the animator or
    // destroy its object.
    if (generation != _generation || !Live())
      return false;
  }
  return true;
}

// All conditions must hold, so a transition without conditions passes and depends on its exit time
// alone, if it has one. Greater and Less compare an Int parameter as a float. Equals and NotEqual
// compare the int value with the rounded threshold, so 2.6 matches 3.
bool Animator::ConditionsHold(const AnimatorController::Transition& transition) const {
  for (const AnimatorController::Condition& c : transition.conditions) {
    const ParameterValue& v = _parameters[size_t(c.parameter)];
    const ParameterType type = _controller->parameters()[size_t(c.parameter)].type;
    const float number = type == ParameterType::Int ? float(v.i) : v.f;
    bool holds = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        holds = v.b;
        break;
      case AnimatorConditionMode::IfNot:
        holds = !v.b;
        break;
      case AnimatorConditionMode::Greater:
        holds = number > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        holds = number < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        holds = v.i == int(std::lround(c.threshold));
        break;
      case AnimatorConditionMode::NotEqual:
        holds = v.i != int(std::lround(c.threshold));
        break;
    }
    if (!holds)
      return false;
  }
  return true;
}

// Clears every trigger named in the conditions, whichever mode tests it. Call it only for the
// chosen transition, or triggers of transitions that did not fire would be lost.
void Animator::ConsumeTriggers(const AnimatorController::Transition& transition) {
  for (const AnimatorController::Condition& c : transition.conditions)
    if (_controller->parameters()[size_t(c.parameter)].type == ParameterType::Trigger)
      _parameters[size_t(c.parameter)].b = false;
}

// Returns the first transition in list order that may fire, or null. It needs a current state, and
// `before` and `after` are that state's unwrapped normalized times around this advance.
const AnimatorController::Transition* Animator::FindTransition(int layerIndex, double before,
                                                               double after) {
  const AnimatorController::Layer& layer = _controller->layers()[size_t(layerIndex)];
  const LayerState& runtime = _layers[size_t(layerIndex)];
  const bool loop = layer.states[size_t(runtime.current)].loop;
  for (const AnimatorController::Transition& t : layer.transitions) {
    if (t.from != AnimatorController::kAnyState && t.from != runtime.current)
      continue;
    // Without this, an Any State transition whose condition stays true would re-enter its own
    // destination in evaluation after evaluation.
    if (t.from == AnimatorController::kAnyState && t.to == runtime.current &&
        !t.canTransitionToSelf)
      continue;
    if (t.hasExitTime && !CrossesExitTime(before, after, t.exitTime, loop, runtime.fresh))
      continue;
    if (ConditionsHold(t))
      return &t;
  }
  return nullptr;
}

bool Animator::StartTransition(int layerIndex, const AnimatorController::Transition& t) {
  const double start =
      t.offset * _controller->layers()[size_t(layerIndex)].states[size_t(t.to)].length;
  if (t.duration <= 0)
    return SwitchNow(layerIndex, t.to, start);
  return BeginCrossfade(layerIndex, t.to, start, t.duration);
}

// The exit hook runs while the old state is still current, so queries made from OnStateExit report
// it. If that hook stops the animator, the switch is not made. `fresh` lets an exit time at the
// entry point count in the next advance.
bool Animator::SwitchNow(int layerIndex, int state, double time) {
  LayerState& runtime = _layers[size_t(layerIndex)];
  if (runtime.current >= 0 && !Call(Hook::Exit, layerIndex, runtime.current, runtime.time))
    return false;
  runtime.current = state;
  runtime.time = time;
  runtime.fresh = true;
  return Call(Hook::Enter, layerIndex, runtime.current, runtime.time);
}

// A `next` of 0 or more is what marks a crossfade. The source stays current, and the enter hook
// already sees the destination as the next state.
bool Animator::BeginCrossfade(int layerIndex, int state, double time, double duration) {
  LayerState& runtime = _layers[size_t(layerIndex)];
  runtime.next = state;
  runtime.nextTime = time;
  runtime.elapsed = 0;
  runtime.duration = duration;
  return Call(Hook::Enter, layerIndex, runtime.next, runtime.nextTime);
}

bool Animator::ApplyPending(int layerIndex) {
  LayerState& runtime = _layers[size_t(layerIndex)];
  // Copied and cleared before any hook runs, so a Play made from a callback is kept for the next
  // evaluation instead of being wiped.
  const Pending pending = runtime.pending;
  runtime.pending = Pending{};
  const double length =
      _controller->layers()[size_t(layerIndex)].states[size_t(pending.state)].length;
  // Negative infinity is the keep-time marker. It leaves the state alone only if that state is
  // current and no crossfade runs; otherwise it stands for start time 0 and must not reach the
  // multiplication below.
  const bool keep = std::isinf(pending.normalizedTime) && pending.normalizedTime < 0;
  if (keep && pending.state == runtime.current && runtime.next < 0)
    return true;
  const double start = keep ? 0.0 : double(pending.normalizedTime) * length;
  if (runtime.next >= 0) {  // a new request ends a crossfade at once
    const int old = runtime.current;
    const double oldTime = runtime.time;
    // The destination becomes current before the source's exit hook, so a callback sees the
    // crossfade as finished. The old state and time are saved first because the hook still reports
    // them.
    runtime.current = runtime.next;
    runtime.time = runtime.nextTime;
    runtime.next = -1;
    if (!Call(Hook::Exit, layerIndex, old, oldTime))
      return false;
  }
  // With no current state there is nothing to fade from, so the state is entered directly even if
  // a duration was asked for.
  if (runtime.current < 0 || pending.duration <= 0)
    return SwitchNow(layerIndex, pending.state, start);
  return BeginCrossfade(layerIndex, pending.state, start, pending.duration);
}

bool Animator::RootPosition(int layerIndex, int state, double normalized, Vector3& position) const {
  // Gives the root position with finished loops added up, so the difference of two results is the
  // distance moved even across a loop seam. If the root goes evenly from x 0 to 2, 1.9 gives 3.8
  // and 2.1 gives 4.2: a step of 0.4, where the bare samples would jump back by 1.6.
  const AnimatorController::State& s =
      _controller->layers()[size_t(layerIndex)].states[size_t(state)];
  if (!s.clip)
    return false;
  const float length = s.clip->length();
  // Clamped, so a state that does not loop stops moving the root once its clip has ended.
  if (!s.loop) {
    const float clamped = float(std::clamp(normalized, 0.0, 1.0));
    return s.clip->SampleRootPosition(clamped * length, position);
  }
  const double loops = std::floor(normalized);
  Vector3 start, end, within;
  if (!s.clip->SampleRootPosition(0, start) || !s.clip->SampleRootPosition(length, end) ||
      !s.clip->SampleRootPosition(float(normalized - loops) * length, within))
    return false;
  position = within + (end - start) * float(loops);
  return true;
}

bool Animator::EvaluateLayer(int layerIndex, double deltaTime, Vector3& rootDelta) {
  LayerState& runtime = _layers[size_t(layerIndex)];
  const AnimatorController::Layer& layer = _controller->layers()[size_t(layerIndex)];
  // An evaluation that serves a request or enters the default state does not advance time or call
  // OnStateUpdate. Requests are tested first, so a Play made before the first evaluation skips the
  // default state.
  if (runtime.pending.active)
    return ApplyPending(layerIndex);
  if (runtime.current < 0) {
    runtime.current = layer.defaultState;
    runtime.time = 0;
    runtime.fresh = true;
    return Call(Hook::Enter, layerIndex, runtime.current, runtime.time);
  }
  const int poseState = runtime.current;
  const double before = Normalized(layerIndex, runtime.current, runtime.time);
  runtime.time += deltaTime * layer.states[size_t(runtime.current)].speed;
  const double after = Normalized(layerIndex, runtime.current, runtime.time);
  // Measured before any transition is looked for, so the movement belongs to the state that played
  // during this step, even if it is left right after.
  if (layerIndex == 0) {
    Vector3 from, to;
    if (RootPosition(layerIndex, poseState, before, from) &&
        RootPosition(layerIndex, poseState, after, to))
      rootDelta = to - from;
  }
  if (runtime.next >= 0) {
    runtime.nextTime += deltaTime * layer.states[size_t(runtime.next)].speed;
    // Counts time scaled by the animator's speed but not by a state's speed: at animator speed 2,
    // a 0.5 second crossfade takes 0.25 seconds.
    runtime.elapsed += deltaTime;
    if (runtime.elapsed >= runtime.duration) {
      const int old = runtime.current;
      const double oldTime = runtime.time;
      runtime.current = runtime.next;
      runtime.time = runtime.nextTime;
      runtime.next = -1;
      // The destination has been advancing during the fade, so it is not treated as newly entered.
      runtime.fresh = false;
      if (!Call(Hook::Exit, layerIndex, old, oldTime))
        return false;
      return Call(Hook::Update, layerIndex, runtime.current, runtime.time);
    }
    return Call(Hook::Update, layerIndex, runtime.current, runtime.time) &&
           Call(Hook::Update, layerIndex, runtime.next, runtime.nextTime);
  }
  const AnimatorController::Transition* transition = FindTransition(layerIndex, before, after);
  // Cleared after FindTransition has used it and before StartTransition, because a direct switch
  // sets it again for the new state.
  runtime.fresh = false;
  if (!transition)
    return Call(Hook::Update, layerIndex, runtime.current, runtime.time);
  // Done before the hooks run, so a trigger set again from OnStateExit or OnStateEnter survives
  // for a later transition.
  ConsumeTriggers(*transition);
  const bool crossfade = transition->duration > 0;
  if (!StartTransition(layerIndex, *transition))
    return false;
  // A direct switch ends this evaluation with the enter hook. A crossfade still updates the
  // source, and the destination gets its first update in the next evaluation.
  return !crossfade || Call(Hook::Update, layerIndex, runtime.current, runtime.time);
}

void Animator::ApplyPose(int layerIndex) {
  // Poses the current state only, which during a crossfade is the source. Layers are applied in
  // turn, so a later layer replaces what an earlier one wrote to the same bone.
  const LayerState& runtime = _layers[size_t(layerIndex)];
  if (runtime.current < 0 || !isHuman())
    return;
  const AnimatorController::State& s =
      _controller->layers()[size_t(layerIndex)].states[size_t(runtime.current)];
  if (!s.clip)
    return;
  const double normalized = Normalized(layerIndex, runtime.current, runtime.time);
  // A looping state keeps the fraction, 2.25 giving 0.25; one that does not loop holds its last
  // pose from 1 on. The phase is then scaled by the clip's own length, so a clip is stretched or
  // squeezed to fit its state's length.
  const double phase =
      s.loop ? normalized - std::floor(normalized) : std::clamp(normalized, 0.0, 1.0);
  const float clipTime = float(phase) * s.clip->length();
  const bool rootMotion = _applyRootMotion && layerIndex == 0;
  for (const AnimationClip::BoneCurve& curve : s.clip->curves()) {
    const Avatar::BoneBinding* binding = _avatar->Binding(curve.bone);
    if (!binding)
      continue;
    Transform& bone = *binding->transform;
    // Built from the default rotation, not the bone's present one, so repeated evaluations do not
    // add up. The position below works the same way.
    if (!curve.rotations.empty())
      bone.SetLocalRotation(binding->defaultRotation * s.clip->SampleRotation(curve, clipTime));
    if (!curve.positions.empty()) {
      Vector3 offset = s.clip->SamplePosition(curve, clipTime);
      if (rootMotion)
        offset.x = offset.z = 0;
      bone.SetLocalPosition(binding->defaultPosition + offset);
    }
  }
}

void Animator::Evaluate(double deltaTime) {
  // The _evaluating test makes a call from inside a behaviour callback do nothing instead of
  // advancing the layers twice.
  if (!_controller || !Live() || _evaluating)
    return;
  const double scaled = deltaTime * double(_speed);
  _evaluating = true;
  const uint64_t generation = _generation;
  for (int l = 0; l < int(_layers.size()); ++l) {
    Vector3 rootDelta(0);
    const bool completed = EvaluateLayer(l, scaled, rootDelta);
    // After a reset the layer is back at its start, so neither the root movement nor the pose of
    // this step is applied.
    if (generation != _generation)
      break;
    if (l == 0 && _applyRootMotion && (rootDelta.x != 0 || rootDelta.z != 0))
      transform().SetPosition(transform().position() +
                              transform().TransformDirection(Vector3(rootDelta.x, 0, rootDelta.z)));
    // Applied even if a callback stopped the animator, so the bones match the time reached; the
    // layers after this one are then skipped.
    ApplyPose(l);
    if (!completed)
      break;
  }
  _evaluating = false;
}

}  // namespace engine
