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

class WeakToken {
 public:
  WeakToken() = default;  // of no owner: never alive

  bool alive() const { return !_life.expired(); }

  // `action` wrapped to do nothing once the token is revoked. The wrapper takes what `action`
  // takes (so an overload set of std::function parameters still picks one) and returns nothing.
  template <class Action>
  auto Guard(Action action) const {
    return [ token = *this, action = std::move(action) ](
               auto&&... args) -> void requires std::invocable<const Action&, decltype(args)...> {
      if (token.alive())
        action(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  friend class LifeToken;
  explicit WeakToken(std::weak_ptr<const void> life) : _life(std::move(life)) {}

  std::weak_ptr<const void> _life;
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
  auto Guard(Action action) const {
    return weak().Guard(std::move(action));
  }

 private:
  std::shared_ptr<const void> _life = std::make_shared<const char>('\0');
};

}  // namespace engine
