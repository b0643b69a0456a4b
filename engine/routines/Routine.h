#pragma once
// Routine: a C++20 coroutine that waits by yielding wait instructions, as Unity's coroutines do.
//
//   Routine Blink(Ref<Image> image) {
//     co_yield WaitForSeconds(0.5f);   // scaled game time
//     co_yield nullptr;                // the next frame
//     co_yield Nested();               // runs another routine to its end, then continues
//   }
//
// Rules:
// - A Routine is created suspended, is move-only and [[nodiscard]]; it does nothing until a
//   RoutineRunner starts it (which runs it at once up to its first yield) or someone steps it
//   by hand with MoveNext (which is how keyed-routine wrappers drive the routine they wrap).
// - A routine carries two names for generated keys: its owner class and its own name. They are
//   taken from the function it is written in ("game::PlayerStats::SaveTimer" gives owner
//   "PlayerStats", name "SaveTimer"; a free function has no owner) and can be set by hand.
// - Frames come from a small per-size pool: starting a routine does not allocate once warm.
// - Exceptions thrown inside a routine are logged on the exception channel; the routine ends.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Routine;

// Coroutine: the handle a runner gives back for a started routine (Unity's Coroutine). Copyable;
// a null handle means "not started". Yielding it waits until that routine has ended.
class Coroutine {
 public:
  Coroutine() = default;
  explicit operator bool() const { return _id != 0; }
  uint64_t id() const { return _id; }
  bool operator==(const Coroutine&) const = default;

 private:
  friend class RoutineRunner;
  explicit Coroutine(uint64_t id) : _id(id) {}
  uint64_t _id = 0;
};

struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
};
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
};
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};
struct WaitWhile {
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};
struct NextFrame {};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept;
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  explicit operator bool() const { return bool(_handle); }
  bool done() const;

  // Resumes the routine up to its next yield. False once it has run to its end.
  bool MoveNext();
  // The wait instruction produced by the last MoveNext; TakeCurrent moves it out.
  using Instruction =
      std::variant<NextFrame, WaitForSeconds, WaitForSecondsRealtime, WaitUntil, WaitWhile,
                   WaitForEndOfFrame, WaitForFixedUpdate, std::unique_ptr<Routine>, Coroutine>;
  Instruction TakeCurrent();

  std::string_view ownerName() const;
  std::string_view name() const;
  Routine&& Named(std::string owner, std::string name) &&;

  // promise_type must be complete here (coroutine functions need it); its pool lives in the .cpp.
 private:
  explicit Routine(Handle handle) : _handle(handle) {}
  Handle _handle{};
};

}  // namespace engine
