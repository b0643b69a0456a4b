#pragma once
// OwnedEvent<Owner, Args...>: a public event that only its owner raises.
//
//   class Door {
//    public:
//     engine::OwnedEvent<Door, bool> Opened;   // anyone: door.Opened.Add(handler)
//     void Open() { Opened(true); }            // Door alone raises
//   };
//
// Rules:
// - Subscribers see Event's Add, AddOnce, Remove, count() and empty(); Invoke, operator() and
//   Clear are private to Owner, so raising another object's event does not compile.
// - Raising keeps every rule of Event (snapshot, one-shot handlers, self-removal, the event's
//   destruction during its raise): this is an Event behind a narrower face.
// - When the owner is a base class or an interface whose derived classes raise, the base gives
//   them a protected helper named for what happened rather than widening this access.
// - Private members, locals and hook lists use Event itself: whoever holds it raises it.
// - OwnedEventTestSeam<Owner> is for tests only, where the owner's real path cannot run in a
//   unit test: the specializations live together in tests/support/OwnedEventTestSeams.h, so
//   each one stays visible; production code never names it.
#include <utility>

#include "engine/core/Event.h"

namespace engine {

template <class Owner>
struct OwnedEventTestSeam;

template <class Owner, class... Args>
class OwnedEvent {
 public:
  using Handler = typename Event<Args...>::Handler;

  [[nodiscard]] Subscription Add(Handler handler) { return _event.Add(std::move(handler)); }
  void AddOnce(Handler handler) { _event.AddOnce(std::move(handler)); }
  void Remove(Subscription& subscription) { _event.Remove(subscription); }

  size_t count() const { return _event.count(); }
  bool empty() const { return _event.empty(); }

 private:
  friend Owner;
  friend struct OwnedEventTestSeam<Owner>;

  void Invoke(Args... args) const { _event.Invoke(std::forward<Args>(args)...); }
  void operator()(Args... args) const { _event.Invoke(std::forward<Args>(args)...); }
  void Clear() { _event.Clear(); }

  Event<Args...> _event;
};

}  // namespace engine
