#pragma once
// LifeToken / WeakToken: whether the owner of a callback that may outlive it is still there.
//
// The owner holds a LifeToken, declared as its last member so that it is revoked before the
// other members go; it is revoked then, or earlier by Revoke(), and never comes back. A deferred
// action, routine or platform answer keeps a WeakToken (cheap to copy, never extends a life) and
// checks alive() after each wait, or is wrapped by Guard, whose callable does nothing once the
// token is revoked. Main thread only: between a check and the call after it the owner cannot go,
// except by that call itself; the guarded callable touches nothing of the owner after the call.
#include <concepts>
#include <memory>
#include <utility>

namespace engine {

template <class Action>
class Guarded;

class WeakToken {
 public:
  WeakToken() = default;  // of no owner: never alive

  bool alive() const { return !_life.expired(); }

  // `action` wrapped to do nothing once the token is revoked.
  template <class Action>
  Guarded<Action> Guard(Action action) const {
    return Guarded<Action>(*this, std::move(action));
  }

 private:
  friend class LifeToken;
  explicit WeakToken(std::weak_ptr<const void> life) : _life(std::move(life)) {}

  std::weak_ptr<const void> _life;
};

// What Guard returns. It takes what the action takes, so that an overload set of std::function
// parameters still picks one, and returns nothing.
template <class Action>
class Guarded {
 public:
  Guarded(WeakToken token, Action action) : _token(std::move(token)), _action(std::move(action)) {}

  template <class... Args>
  requires std::invocable<const Action&, Args...>
  void operator()(Args&&... args) const {
    if (_token.alive())
      _action(std::forward<Args>(args)...);
  }

 private:
  WeakToken _token;
  Action _action;
};

class LifeToken {
 public:
  LifeToken() = default;
  // Neither copied nor moved: the callbacks it guards point at this owner.
  LifeToken(const LifeToken&) = delete;
  LifeToken& operator=(const LifeToken&) = delete;

  void Revoke() { _life.reset(); }
  bool alive() const { return _life != nullptr; }
  WeakToken weak() const { return WeakToken(_life); }

  template <class Action>
  Guarded<Action> Guard(Action action) const {
    return weak().Guard(std::move(action));
  }

 private:
  std::shared_ptr<const void> _life = std::make_shared<const char>('\0');
};

}  // namespace engine
