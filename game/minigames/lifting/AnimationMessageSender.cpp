#include "game/minigames/lifting/AnimationMessageSender.h"

#include <cmath>

#include "engine/animation/StateBehaviourRegistry.h"

namespace game {

SC_REGISTER_STATE_BEHAVIOUR(AnimationMessageSender);

void AnimationMessageSender::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&,
                                          int) {
  Rearm(false);
  _cycle = 0;
  _normalizedTime = 0;
  OnMessage.Invoke(_enterMessage);
}

void AnimationMessageSender::OnStateUpdate(engine::Animator&,
                                           const engine::AnimatorStateInfo& stateInfo, int) {
  float t = stateInfo.normalizedTime;
  if (t > 1) {
    const float whole = std::floor(t);
    t -= whole;
    // Re-arming on every update past the first cycle would send a repeating message on each
    // frame of its window; once per new cycle sends it once per cycle.
    if (long(whole) != _cycle) {
      _cycle = long(whole);
      Rearm(true);
    }
  }
  _normalizedTime = t;
  // By index, on a copy of the text: a listener may change the messages while it handles one.
  for (size_t i = 0; i < _messages.size(); ++i) {
    AnimationMessage& message = _messages[i];
    if (message.Invoked || std::fabs(message.Time - t) > TimeTolerance)
      continue;
    message.Invoked = true;
    const std::string text = message.Message;
    OnMessage.Invoke(text);
  }
}

void AnimationMessageSender::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) {
  OnMessage.Invoke(_exitMessage);
}

void AnimationMessageSender::Rearm(bool repeatingOnly) {
  for (AnimationMessage& message : _messages)
    if (!repeatingOnly || message.Repeat)
      message.Invoked = false;
}

}  // namespace game
