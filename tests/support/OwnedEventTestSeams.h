#pragma once
// RaiseForTest(event, args...): raises an owned event from a test, for the few owners whose real
// path cannot run in a unit test. Each owner below is one such seam, with the reason on its line:
// keep the list short, and prefer driving the owner's real behaviour.
#include <utility>

#include "engine/core/OwnedEvent.h"

namespace framework {
class InternetConnectionController;
class KesGm;
class KesGmControllerBase;
class KesGmIDFAController;
}  // namespace framework
namespace game {
class AnimationMessageSender;
class BasketballAnimationController;
class WeightLiftCharacterControllerBase;
}  // namespace game

#define SC_OWNED_EVENT_TEST_SEAM(OWNER)                  \
  template <>                                            \
  struct engine::OwnedEventTestSeam<OWNER> {             \
    template <class Event, class... A>                   \
    static void Raise(const Event& event, A&&... args) { \
      event.Invoke(std::forward<A>(args)...);            \
    }                                                    \
  };

// Polling raises false only after a true, which has already run every waiting action.
SC_OWNED_EVENT_TEST_SEAM(framework::InternetConnectionController)
// Initialized is raised once per client: a second raise, and hand-made answers, need the seam.
SC_OWNED_EVENT_TEST_SEAM(framework::KesGm)
// A live host builds the facade's own progress and reporting, which would answer beside the
// instance under test and write the same stored keys.
SC_OWNED_EVENT_TEST_SEAM(framework::KesGmControllerBase)
// Raised by the whole consent flow behind the platform's prompt; these tests need its answers.
SC_OWNED_EVENT_TEST_SEAM(framework::KesGmIDFAController)
// Messages come from animator states at authored clip times, not at the moment a test needs.
SC_OWNED_EVENT_TEST_SEAM(game::AnimationMessageSender)
// Only a running player athlete raises Tapped, which takes the whole court and its parts.
SC_OWNED_EVENT_TEST_SEAM(game::BasketballAnimationController)
// The outcome table sends reports in orders, late ones too, that real lifts cannot produce.
SC_OWNED_EVENT_TEST_SEAM(game::WeightLiftCharacterControllerBase)

#undef SC_OWNED_EVENT_TEST_SEAM

namespace sc::test {

// Compiles only for an owner listed above.
template <class Owner, class... Args, class... A>
void RaiseForTest(const engine::OwnedEvent<Owner, Args...>& event, A&&... args) {
  engine::OwnedEventTestSeam<Owner>::Raise(event, std::forward<A>(args)...);
}

}  // namespace sc::test
