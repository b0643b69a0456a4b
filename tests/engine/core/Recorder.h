#pragma once
// Recorder: a MonoBehaviour that writes every lifecycle call into a shared log as
// "<object>.<Call>", and can run an action from inside any call.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"

namespace sc::test {

class Recorder : public engine::MonoBehaviour {
 public:
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }

  explicit Recorder(std::string label = "") : label(std::move(label)) {}

  // Runs once `call` ("Awake", "Update"...) has been logged.
  void On(const std::string& call, std::function<void()> action) {
    _actions[call] = std::move(action);
  }
  std::string label;  // defaults to the game object's name

  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void FixedUpdate() override { Record("FixedUpdate"); }
  void Update() override { Record("Update"); }
  void LateUpdate() override { Record("LateUpdate"); }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Record(paused ? "Pause(true)" : "Pause(false)"); }
  void OnApplicationFocus(bool focused) override {
    Record(focused ? "Focus(true)" : "Focus(false)");
  }
  void OnApplicationQuit() override { Record("Quit"); }

 private:
  void Record(const std::string& call) {
    Log().push_back((label.empty() ? name() : label) + "." + call);
    auto found = _actions.find(call);
    if (found != _actions.end()) {
      auto action = found->second;  // the action may replace itself
      if (action)
        action();
    }
  }
  std::map<std::string, std::function<void()>> _actions;
};

using Lines = std::vector<std::string>;

}  // namespace sc::test
