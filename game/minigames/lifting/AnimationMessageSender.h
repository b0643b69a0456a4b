#pragma once
// AnimationMessageSender: a state behaviour that turns an animator state's progress into named
// messages: one on enter, one on exit, and authored ones at normalized times in between.
//
// Rules:
// - Enter re-arms every message and sends the enter message; exit sends the exit message (both
//   also when empty: listeners ignore what they do not know).
// - Update takes the state's normalized time t (its fraction once the state has played a full
//   cycle); a message not yet sent this cycle whose Time lies within 0.05 of t is sent once.
// - A message with Repeat is re-armed when a new cycle begins, so it is sent once per cycle; one
//   without is sent once per entry into the state.
// - Authored as {"type": "AnimationMessageSender", "fields": {"_messages": [{"Message":
//   "crouch.finished", "Time": 0.9}], "_enterMessage": "", "_exitMessage": ""}}.
#include <string>
#include <vector>

#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/OwnedEvent.h"
#include "game/minigames/lifting/AnimationMessage.h"

namespace game {

class AnimationMessageSender final : public engine::StateMachineBehaviour {
 public:
  // Half the width of the window around a message's time in which it is sent.
  static constexpr float TimeTolerance = 0.05f;

  engine::OwnedEvent<AnimationMessageSender, const std::string&> OnMessage;

  template <class V>
  void Fields(V& v) {
    v("_messages", _messages);
    v("_enterMessage", _enterMessage);
    v("_exitMessage", _exitMessage);
  }

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                    int layerIndex) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                     int layerIndex) override;
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                   int layerIndex) override;

  const std::vector<AnimationMessage>& messages() const { return _messages; }
  std::vector<AnimationMessage>& messages() { return _messages; }
  const std::string& enterMessage() const { return _enterMessage; }
  void SetEnterMessage(std::string message) { _enterMessage = std::move(message); }
  const std::string& exitMessage() const { return _exitMessage; }
  void SetExitMessage(std::string message) { _exitMessage = std::move(message); }
  // The time within the cycle seen by the last update.
  float normalizedTime() const { return _normalizedTime; }

 private:
  void Rearm(bool repeatingOnly);

  std::vector<AnimationMessage> _messages;
  std::string _enterMessage;
  std::string _exitMessage;
  float _normalizedTime = 0;
  long _cycle = 0;  // whole cycles played when last updated
};

}  // namespace game
