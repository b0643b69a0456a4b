/*
 * Turns an authored controller record into the indexed state machine that animators run, stopping
 * at the first mistake. FromData reads parameters before layers, and ReadLayer reads states before
 * transitions, because conditions and transitions store indices into lists that must already be
 * filled. The helpers pass down one error string and a path that grows with each level, so a
 * message names the exact field. FindState and FindParameter later look entries up by hash.
 */
#include "engine/animation/AnimatorController.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/animation/StateBehaviourRegistry.h"

namespace engine {
namespace {

std::string Indexed(const std::string& path, size_t i) {
  return path + "[" + std::to_string(i) + "]";
}

// Returns false in every case so that a caller can write `return Fail(...)`. ReadState looks for
// the same "field '" opening in behaviour problems, so the wording here and there must stay in
// step.
bool Fail(std::string& error, const std::string& path, const std::string& problem) {
  error = "field '" + path + "': " + problem;
  return false;
}

// The match is exact and case-sensitive; on false `type` keeps its old value.
bool ParseType(const std::string& text, AnimatorControllerParameterType& type) {
  using T = AnimatorControllerParameterType;
  if (text == "Trigger")
    type = T::Trigger;
  else if (text == "Bool")
    type = T::Bool;
  else if (text == "Float")
    type = T::Float;
  else if (text == "Int")
    type = T::Int;
  else
    return false;
  return true;
}

bool ParseMode(const std::string& text, AnimatorConditionMode& mode) {
  using M = AnimatorConditionMode;
  static const std::pair<const char*, M> kModes[] = {
      {"If", M::If},     {"IfNot", M::IfNot},   {"Greater", M::Greater},
      {"Less", M::Less}, {"Equals", M::Equals}, {"NotEqual", M::NotEqual}};
  for (const auto& [name, value] : kModes)
    if (text == name) {
      mode = value;
      return true;
    }
  return false;
}

// Triggers and bools take If and IfNot, floats take Greater and Less, and ints take those two plus
// Equals and NotEqual.
bool ModeFits(AnimatorConditionMode mode, AnimatorControllerParameterType type) {
  using M = AnimatorConditionMode;
  using T = AnimatorControllerParameterType;
  switch (type) {
    case T::Trigger:
    case T::Bool:
      return mode == M::If || mode == M::IfNot;
    case T::Float:
      return mode == M::Greater || mode == M::Less;
    case T::Int:
      // Ints are tested by exclusion, so a mode added to the enum later is accepted for them
      // unless it is ruled out here.
      return mode != M::If && mode != M::IfNot;
  }
  return false;
}

bool ReadParameters(const AnimatorControllerData& data,
                    std::vector<AnimatorController::Parameter>& parameters, std::string& error) {
  for (size_t i = 0; i < data.parameters.size(); ++i) {
    const AnimatorParameterData& authored = data.parameters[i];
    const std::string path = Indexed("parameters", i);
    AnimatorController::Parameter parameter;
    parameter.name = authored.name;
    parameter.nameHash = Animator::StringToHash(authored.name);
    if (authored.name.empty())
      return Fail(error, path + ".name", "a parameter needs a name");
    // Compares with the parameters accepted so far, so the error points at the later one: names A,
    // B, A fail at parameters[2].name.
    for (const auto& other : parameters)
      if (other.name == authored.name)
        return Fail(error, path + ".name",
                    "the parameter '" + authored.name + "' is declared twice");
    if (!ParseType(authored.type, parameter.type))
      return Fail(
          error, path + ".type",
          "expected \"Trigger\", \"Bool\", \"Float\" or \"Int\", found \"" + authored.type + "\"");
    // The three defaults are copied whatever the type is.
    parameter.defaultBool = authored.defaultBool;
    parameter.defaultFloat = authored.defaultFloat;
    parameter.defaultInt = authored.defaultInt;
    // Authored order is kept, since Condition::parameter is an index into this list.
    parameters.push_back(std::move(parameter));
  }
  return true;
}

// Fills `state` in place and may leave it half-filled on failure; ReadLayer then drops it.
bool ReadState(const AnimatorStateData& authored, const std::string& layerName,
               const std::string& path, const AnimatorController::ClipSource& clips,
               AnimatorController::State& state, std::string& error) {
  if (authored.name.empty())
    return Fail(error, path + ".name", "a state needs a name");
  state.name = authored.name;
  state.shortNameHash = Animator::StringToHash(authored.name);
  // State "Idle" in layer "Base Layer" hashes "Base Layer.Idle" here, so a lookup can name the
  // layer as well.
  state.fullPathHash = Animator::StringToHash(layerName + "." + authored.name);
  if (!authored.clip.empty()) {
    std::string problem;
    // Calling an empty std::function would throw, so a missing clip source is treated as a clip
    // that was not found.
    state.clip = clips ? clips(authored.clip, problem) : nullptr;
    if (!state.clip)
      return Fail(error, path + ".clip",
                  problem.empty() ? "no clip '" + authored.clip + "'" : problem);
  }
  // An authored length wins over the clip's: 2 with a 1.5 second clip gives 2. The check below
  // covers both origins.
  if (authored.length)
    state.length = *authored.length;
  else if (state.clip)
    state.length = state.clip->length();
  else
    return Fail(error, path + ".length", "a state without a clip needs a length");
  // Written as a negated comparison because NaN > 0 is false, so NaN is refused too; infinity
  // passes that test and needs isfinite.
  if (!(state.length > 0) || !std::isfinite(state.length))
    return Fail(error, path + ".length", "the length must be a positive number of seconds");
  // The optional is tested for presence, not value, so an authored false overrides a looping clip.
  // With neither an authored value nor a clip the state does not loop.
  state.loop = authored.loop ? *authored.loop : state.clip && state.clip->isLooping();
  // Zero and negative speeds are accepted; NaN and infinity are not.
  if (!std::isfinite(authored.speed))
    return Fail(error, path + ".speed", "the speed must be a number");
  state.speed = authored.speed;
  for (size_t i = 0; i < authored.behaviours.size(); ++i) {
    const StateBehaviourData& behaviour = authored.behaviours[i];
    std::string problem;
    // The result serves only as a pass or fail test; the state keeps the authored entries, copied
    // after the loop.
    if (!StateBehaviourRegistry::Create(behaviour.type, behaviour.fields, problem)) {
      const std::string at = Indexed(path + ".behaviours", i);
      // substr(7) drops the opening "field '", so "field 'x': bad" in entry 1 of
      // layers[0].states[0] becomes "field 'layers[0].states[0].behaviours[1].x': bad".
      if (problem.rfind("field '", 0) == 0)  // the behaviour's own field: prefix its place
        error = "field '" + at + "." + problem.substr(7);
      else
        error = "field '" + at + ".type': " + problem;
      return false;
    }
  }
  state.behaviours = authored.behaviours;
  return true;
}

// The -1 for a missing name has the same value as kAnyState, so a caller must check the result
// before storing it as a transition's source.
int FindByName(const AnimatorController::Layer& layer, const std::string& name) {
  for (size_t i = 0; i < layer.states.size(); ++i)
    if (layer.states[i].name == name)
      return int(i);
  return -1;
}

bool ReadConditions(const AnimatorTransitionData& authored, const std::string& path,
                    const std::vector<AnimatorController::Parameter>& parameters,
                    AnimatorController::Transition& transition, std::string& error) {
  for (size_t i = 0; i < authored.conditions.size(); ++i) {
    const AnimatorConditionData& c = authored.conditions[i];
    const std::string at = Indexed(path + ".conditions", i);
    AnimatorController::Condition condition;
    // The struct's own default is 0, a valid index, so the not-found mark has to be set by hand.
    condition.parameter = -1;
    for (size_t p = 0; p < parameters.size(); ++p)
      if (parameters[p].name == c.parameter)
        condition.parameter = int(p);
    if (condition.parameter < 0)
      return Fail(error, at + ".parameter", "no parameter '" + c.parameter + "'");
    if (!ParseMode(c.mode, condition.mode))
      return Fail(error, at + ".mode", "unknown condition mode \"" + c.mode + "\"");
    // The record's mode defaults to "If", so a condition on a float or int parameter that leaves
    // the mode out fails here.
    if (!ModeFits(condition.mode, parameters[size_t(condition.parameter)].type))
      return Fail(
          error, at + ".mode",
          "the mode \"" + c.mode + "\" does not apply to the parameter '" + c.parameter + "'");
    condition.threshold = c.threshold;
    transition.conditions.push_back(condition);
  }
  return true;
}

bool ReadTransition(const AnimatorTransitionData& authored, const std::string& path,
                    const AnimatorController::Layer& layer,
                    const std::vector<AnimatorController::Parameter>& parameters,
                    AnimatorController::Transition& transition, std::string& error) {
  // Tested before the state names, so a state called "Any State" could be a destination but never
  // a source.
  if (authored.from == "Any State") {
    transition.from = AnimatorController::kAnyState;
  } else if ((transition.from = FindByName(layer, authored.from)) < 0) {
    return Fail(error, path + ".from",
                "no state '" + authored.from + "' in layer '" + layer.name + "'");
  }
  if ((transition.to = FindByName(layer, authored.to)) < 0)
    return Fail(error, path + ".to",
                "no state '" + authored.to + "' in layer '" + layer.name + "'");
  if (!ReadConditions(authored, path, parameters, transition, error))
    return false;
  // With neither conditions nor an exit time, nothing would say when to leave the state. The error
  // names the whole transition because either field could cure it.
  if (!authored.hasExitTime && authored.conditions.empty())
    return Fail(error, path, "a transition needs conditions or an exit time");
  // Checked even when hasExitTime is false; the record's default of 1 passes. Values above 1 are
  // allowed.
  if (!(authored.exitTime >= 0) || !std::isfinite(authored.exitTime))
    return Fail(error, path + ".exitTime", "the exit time must be a number >= 0");
  if (!(authored.duration >= 0) || !std::isfinite(authored.duration))
    return Fail(error, path + ".duration", "the duration must be a number of seconds >= 0");
  if (!(authored.offset >= 0) || !std::isfinite(authored.offset))
    return Fail(error, path + ".offset", "the offset must be a number >= 0");
  transition.hasExitTime = authored.hasExitTime;
  transition.exitTime = authored.exitTime;
  transition.duration = authored.duration;
  transition.offset = authored.offset;
  transition.canTransitionToSelf = authored.canTransitionToSelf;
  return true;
}

// Fills `layer` step by step; later steps search layer.states, so the states must all be in place
// before the default state and the transitions are resolved.
bool ReadLayer(const AnimatorLayerData& authored, const std::string& path,
               const std::vector<AnimatorController::Parameter>& parameters,
               const AnimatorController::ClipSource& clips, AnimatorController::Layer& layer,
               std::string& error) {
  layer.name = authored.name;
  if (authored.states.empty())
    return Fail(error, path + ".states", "a layer needs at least one state");
  for (size_t i = 0; i < authored.states.size(); ++i) {
    AnimatorController::State state;
    const std::string at = Indexed(path + ".states", i);
    if (!ReadState(authored.states[i], layer.name, at, clips, state, error))
      return false;
    // The new state is not in the layer yet, so a hit can only be an earlier state of the same
    // name.
    if (FindByName(layer, state.name) >= 0)
      return Fail(error, at + ".name", "the state '" + state.name + "' is declared twice");
    layer.states.push_back(std::move(state));
  }
  // An empty name selects the first state, which exists because an empty state list was refused
  // above.
  layer.defaultState = authored.defaultState.empty() ? 0 : FindByName(layer, authored.defaultState);
  if (layer.defaultState < 0)
    return Fail(error, path + ".defaultState", "no state '" + authored.defaultState + "'");
  // Holds back the transitions that leave a named state so that the Any State ones come first.
  // Authored Idle, Any State, Run are stored as Any State, Idle, Run, while error paths still use
  // the authored index.
  std::vector<AnimatorController::Transition> fromStates;
  for (size_t i = 0; i < authored.transitions.size(); ++i) {
    AnimatorController::Transition transition;
    if (!ReadTransition(authored.transitions[i], Indexed(path + ".transitions", i), layer,
                        parameters, transition, error))
      return false;
    (transition.from == AnimatorController::kAnyState ? layer.transitions : fromStates)
        .push_back(std::move(transition));
  }
  for (auto& transition : fromStates)
    layer.transitions.push_back(std::move(transition));
  return true;
}

}  // namespace

// Both hashes are tested on each state in turn, so the earliest state that matches either one
// wins.
int AnimatorController::Layer::FindState(int hash) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].shortNameHash == hash || states[i].fullPathHash == hash)
      return int(i);
  return -1;
}

bool AnimatorController::FromData(const AnimatorControllerData& data, const ClipSource& clips,
                                  AnimatorController& controller, std::string& error) {
  // Everything is built in a local, so on failure the caller's `controller` is left as it was and
  // only `error` changes. On success `error` is not cleared.
  AnimatorController made;
  made._name = data.name;
  if (!ReadParameters(data, made._parameters, error))
    return false;
  if (data.layers.empty())
    return Fail(error, "layers", "a controller needs at least one layer");
  for (size_t i = 0; i < data.layers.size(); ++i) {
    Layer layer;
    if (!ReadLayer(data.layers[i], Indexed("layers", i), made._parameters, clips, layer, error))
      return false;
    made._layers.push_back(std::move(layer));
  }
  controller = std::move(made);
  return true;
}

// The result uses the same numbering as Condition::parameter.
int AnimatorController::FindParameter(int nameHash) const {
  for (size_t i = 0; i < _parameters.size(); ++i)
    if (_parameters[i].nameHash == nameHash)
      return int(i);
  return -1;
}

}  // namespace engine
