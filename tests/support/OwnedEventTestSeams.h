#pragma once
// RaiseForTest(event, args...): raises an owned event from a test, for the few owners whose real
// path cannot run in a unit test (a server handshake, the platform's pause and consent prompts,
// an animator's state machine, a popup's sliders, a match's physics). Each owner below is one
// such seam: keep the list short, and prefer driving the owner's real behaviour.
#include <utility>

#include "engine/core/OwnedEvent.h"

namespace framework {
class InternetConnectionController;
class KesGm;
class KesGmControllerBase;
class KesGmIDFAController;
class KesGmLiveTune;
}  // namespace framework
namespace game {
class AnimationMessageSender;
class BasketballAnimationController;
class BasketballGameController;
class CharCustomizationPopUp;
class GameController;
class LevelBehaviour;
class WeightLiftCharacterControllerBase;
class WeightSelectionOverlay;
}  // namespace game

#define SC_OWNED_EVENT_TEST_SEAM(OWNER)                  \
  template <>                                            \
  struct engine::OwnedEventTestSeam<OWNER> {             \
    template <class Event, class... A>                   \
    static void Raise(const Event& event, A&&... args) { \
      event.Invoke(std::forward<A>(args)...);            \
    }                                                    \
  };

SC_OWNED_EVENT_TEST_SEAM(framework::InternetConnectionController)
SC_OWNED_EVENT_TEST_SEAM(framework::KesGm)
SC_OWNED_EVENT_TEST_SEAM(framework::KesGmControllerBase)
SC_OWNED_EVENT_TEST_SEAM(framework::KesGmIDFAController)
SC_OWNED_EVENT_TEST_SEAM(framework::KesGmLiveTune)
SC_OWNED_EVENT_TEST_SEAM(game::AnimationMessageSender)
SC_OWNED_EVENT_TEST_SEAM(game::BasketballAnimationController)
SC_OWNED_EVENT_TEST_SEAM(game::BasketballGameController)
SC_OWNED_EVENT_TEST_SEAM(game::CharCustomizationPopUp)
SC_OWNED_EVENT_TEST_SEAM(game::GameController)
SC_OWNED_EVENT_TEST_SEAM(game::LevelBehaviour)
SC_OWNED_EVENT_TEST_SEAM(game::WeightLiftCharacterControllerBase)
SC_OWNED_EVENT_TEST_SEAM(game::WeightSelectionOverlay)

#undef SC_OWNED_EVENT_TEST_SEAM

namespace sc::test {

// Compiles only for an owner listed above.
template <class Owner, class... Args, class... A>
void RaiseForTest(const engine::OwnedEvent<Owner, Args...>& event, A&&... args) {
  engine::OwnedEventTestSeam<Owner>::Raise(event, std::forward<A>(args)...);
}

}  // namespace sc::test
