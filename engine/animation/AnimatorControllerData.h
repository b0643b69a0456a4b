#pragma once
// AnimatorControllerData: an animator controller as authored (resources/Animation/<name>.json).
//
//   {"name": "Lifter",
//    "parameters": [{"name": "Crouch", "type": "Trigger"}, {"name": "Speed", "type": "Float"}],
//    "layers": [{"name": "Base Layer", "defaultState": "Idle",
//      "states": [{"name": "Idle", "clip": "Idle", "length": 2, "loop": true, "speed": 1,
//                  "behaviours": [{"type": "StepSounds", "fields": {...}}]}],
//      "transitions": [{"from": "Idle", "to": "Crouch", "duration": 0.25,
//                       "conditions": [{"parameter": "Crouch", "mode": "If"}]},
//                      {"from": "Crouch", "to": "Idle", "hasExitTime": true, "exitTime": 1}]}]}
//
// Rules (AnimatorController::FromData checks them):
// - Parameter types: "Trigger", "Bool", "Float", "Int"; defaults in "defaultBool",
//   "defaultFloat", "defaultInt". Names are unique.
// - A state's "length" (seconds, > 0) and "loop" default to its clip's; a state without a clip
//   needs a length. "speed" multiplies its time (default 1).
// - "from" is a state name or "Any State"; condition modes: "If", "IfNot" (triggers and bools),
//   "Greater", "Less" (floats and ints), "Equals", "NotEqual" (ints), against "threshold".
//   A transition needs conditions or an exit time. "duration" is in seconds; "offset" is the
//   destination's starting normalized time.
// - Behaviours name a registered StateMachineBehaviour type; "fields" are its authored fields.
#include <optional>
#include <string>
#include <vector>

#include "engine/json/JsonRecord.h"

namespace engine {

struct AnimatorParameterData {
  std::string name;
  std::string type;
  bool defaultBool = false;
  float defaultFloat = 0;
  int defaultInt = 0;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("type", type);
    v("defaultBool", defaultBool);
    v("defaultFloat", defaultFloat);
    v("defaultInt", defaultInt);
  }
};

struct AnimatorConditionData {
  std::string parameter;
  std::string mode = "If";
  float threshold = 0;
  template <class V>
  void Fields(V& v) {
    v("parameter", parameter);
    v("mode", mode);
    v("threshold", threshold);
  }
};

struct StateBehaviourData {
  std::string type;
  Json fields = Json::object();
  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("fields", fields);
  }
};

struct AnimatorStateData {
  std::string name;
  std::string clip;
  std::optional<float> length;
  std::optional<bool> loop;
  float speed = 1;
  std::vector<StateBehaviourData> behaviours;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("clip", clip);
    v("length", length);
    v("loop", loop);
    v("speed", speed);
    v("behaviours", behaviours);
  }
};

struct AnimatorTransitionData {
  std::string from;
  std::string to;
  std::vector<AnimatorConditionData> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0;
  float offset = 0;
  bool canTransitionToSelf = true;
  template <class V>
  void Fields(V& v) {
    v("from", from);
    v("to", to);
    v("conditions", conditions);
    v("hasExitTime", hasExitTime);
    v("exitTime", exitTime);
    v("duration", duration);
    v("offset", offset);
    v("canTransitionToSelf", canTransitionToSelf);
  }
};

struct AnimatorLayerData {
  std::string name = "Base Layer";
  std::string defaultState;
  std::vector<AnimatorStateData> states;
  std::vector<AnimatorTransitionData> transitions;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("defaultState", defaultState);
    v("states", states);
    v("transitions", transitions);
  }
};

struct AnimatorControllerData {
  std::string name;
  std::vector<AnimatorParameterData> parameters;
  std::vector<AnimatorLayerData> layers;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("parameters", parameters);
    v("layers", layers);
  }
};

}  // namespace engine
