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
//   MoveNext does not run a yielded nested routine: it hands it over in TakeCurrent, and whoever
//   drives the routine re-yields it (`co_yield std::move(instruction)`) so the runner runs it.
// - A routine carries two names for generated keys: its owner class and its own name. They are
//   written where the routine is defined, in its return type, so every instance carries them:
//     engine::NamedRoutine<"PlayerStats", "SaveTimer"> SaveTimer();   // a Routine named so
//   or set by hand with Named. An unnamed routine has neither: the compiler's text for the
//   function differs between compilers and is kept only for messages (functionName).
// - Frames come from a small per-size pool: starting a routine does not allocate once warm.
// - Exceptions thrown inside a routine are logged on the exception channel (the what() text);
//   the routine ends, and so does the started routine whose nested routine threw.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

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

class [[nodiscard]] Routine {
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
  // True for a null routine and for one that has run to its end.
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
  // The function the routine is written in as the compiler prints it (g++ the whole signature,
  // clang the bare name): for messages, never part of a key.
  std::string_view functionName() const;

  // Runner access: the frame is resumed and inspected in place.
  Handle handle() const { return _handle; }

  // unique_ptr<Routine> (a yielded nested routine) comes from the frame pool as well.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size) noexcept;

 private:
  explicit Routine(Handle handle) : _handle(handle) {}
  Handle _handle{};
};

namespace detail {
// The frame pool: blocks by size class on a free list, never handed back (main thread only).
void* RoutinePoolAllocate(size_t size);
void RoutinePoolRelease(void* block, size_t size) noexcept;
struct RoutinePoolStats {
  size_t blocksInUse = 0;        // handed out and not yet released
  size_t systemAllocations = 0;  // blocks ever taken from the heap
};
RoutinePoolStats RoutinePoolStatistics();
// Logs the exception being handled on the exception channel (call inside a catch or handler).
void LogCurrentException() noexcept;
}  // namespace detail

struct Routine::promise_type {
  // The default argument is evaluated in the coroutine function, which so names itself (for
  // messages only: each compiler prints it its own way).
#if defined(__cpp_lib_source_location)
  explicit promise_type(std::source_location where = std::source_location::current()) noexcept
      : function(where.function_name()) {}
#else
  // Without source_location (clang 14 on libstdc++ 12) the builtin gives the bare name; g++
  // would give the name of this constructor's caller context instead, hence the split.
  struct Site {
    const char* function;
  };
  explicit promise_type(Site site = Site{__builtin_FUNCTION()}) noexcept
      : function(site.function) {}
#endif

  Routine get_return_object() noexcept {
    return Routine(Handle::from_promise(*this));
  }
  std::suspend_always initial_suspend() noexcept {
    return {};
  }
  std::suspend_always final_suspend() noexcept {
    return {};
  }
  void return_void() noexcept {}
  void unhandled_exception() noexcept;

  std::suspend_always yield_value(std::nullptr_t) noexcept {
    return Set(NextFrame{});
  }
  std::suspend_always yield_value(NextFrame wait) noexcept {
    return Set(wait);
  }
  std::suspend_always yield_value(WaitForSeconds wait) noexcept {
    return Set(wait);
  }
  std::suspend_always yield_value(WaitForSecondsRealtime wait) noexcept {
    return Set(wait);
  }
  std::suspend_always yield_value(WaitUntil wait) noexcept {
    return Set(std::move(wait));
  }
  std::suspend_always yield_value(WaitWhile wait) noexcept {
    return Set(std::move(wait));
  }
  std::suspend_always yield_value(WaitForEndOfFrame wait) noexcept {
    return Set(wait);
  }
  std::suspend_always yield_value(WaitForFixedUpdate wait) noexcept {
    return Set(wait);
  }
  std::suspend_always yield_value(Coroutine started) noexcept {
    return Set(started);
  }
  std::suspend_always yield_value(Routine&& nested) {
    return Set(std::make_unique<Routine>(std::move(nested)));
  }
  std::suspend_always yield_value(Instruction&& instruction) noexcept {
    current = std::move(instruction);
    return {};
  }

  static void* operator new(size_t size) {
    return detail::RoutinePoolAllocate(size);
  }
  static void operator delete(void* block, size_t size) noexcept {
    detail::RoutinePoolRelease(block, size);
  }

  struct Names {
    std::string owner;
    std::string name;
  };

  Instruction current;
  const char* function;          // as the compiler prints it; static storage
  std::string_view owner;        // static storage (NamedRoutine) or *names
  std::string_view routineName;  // likewise
  std::unique_ptr<Names> names;  // set by Named
  bool failed = false;           // ended by an exception

 private:
  template <class T>
  std::suspend_always Set(T&& value) noexcept {
    current.emplace<std::decay_t<T>>(std::forward<T>(value));
    return {};
  }
};

// A name given as a template argument: a string literal, kept in static storage.
template <size_t Size>
struct RoutineLabel {
  constexpr RoutineLabel(const char (&literal)[Size]) {  // NOLINT: a literal is the argument
    for (size_t i = 0; i < Size; ++i)
      text[i] = literal[i];
  }
  constexpr std::string_view view() const { return {text, Size - 1}; }
  char text[Size];
};

// A Routine whose owner and name are part of the function's return type, so that the definition
// names every instance and no caller can forget to. Converts to Routine without loss.
template <RoutineLabel Owner, RoutineLabel Name>
class [[nodiscard]] NamedRoutine : public Routine {
  static_assert(Owner.view().size() > 0, "a named routine has an owner");
  static_assert(Name.view().size() > 0, "a named routine has a name");

 public:
  using promise_type = Routine::promise_type;
  // NOLINT: the coroutine's return object is converted implicitly from the plain one.
  NamedRoutine(Routine&& routine) noexcept : Routine(std::move(routine)) {
    if (Handle h = handle()) {
      h.promise().owner = Owner.view();
      h.promise().routineName = Name.view();
    }
  }
};

}  // namespace engine
