#include "engine/routines/Routine.h"

#include <array>
#include <exception>
#include <new>

#include "engine/log/Debug.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SC_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SC_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SC_POISON(p, n) ((void)(p), (void)(n))
#define SC_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {
namespace detail {
namespace {

// Frames are a few hundred bytes; classes of 64 bytes up to 4 KiB cover every routine we write,
// larger frames go straight to the heap.
constexpr size_t kClassBytes = 64;
constexpr size_t kClassCount = 64;

// The link lies in the first bytes of a released block, so the free lists need no memory of their
// own.
struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::array<FreeBlock*, kClassCount> heads{};
  size_t inUse = 0;
  size_t systemAllocations = 0;
};

// Trivially destructible, so the blocks stay reachable (not leaks) until the process ends.
Pool pool;

// Rounds up to a class index: 1 to 64 bytes give 0, 65 gives 1, 4096 gives 63. 4097 gives 64, one
// past the last class, and 0 wraps to a huge index, so both go to the heap.
size_t ClassOf(size_t size) {
  return (size + kClassBytes - 1) / kClassBytes - 1;
}

}  // namespace

void* RoutinePoolAllocate(size_t size) {
  const size_t c = ClassOf(size);
  // Blocks from here bypass the pool and both counters. RoutinePoolRelease repeats the test, so it
  // must be given the same size.
  if (c >= kClassCount)
    return ::operator new(size);
  ++pool.inUse;
  if (FreeBlock* block = pool.heads[c]) {
    SC_UNPOISON(block + 1, (c + 1) * kClassBytes - sizeof(FreeBlock));
    pool.heads[c] = block->next;
    return block;
  }
  ++pool.systemAllocations;
  // Takes the full class size, not the requested one, because a later, larger request of the same
  // class may reuse the block.
  return ::operator new((c + 1) * kClassBytes);
}

void RoutinePoolRelease(void* block, size_t size) noexcept {
  const size_t c = ClassOf(size);
  if (c >= kClassCount) {
    ::operator delete(block);
    return;
  }
  --pool.inUse;
  auto* free = static_cast<FreeBlock*>(block);
  free->next = pool.heads[c];
  pool.heads[c] = free;
  // A use after free of a pooled frame is still caught under ASan; the link stays readable so
  // that the leak checker sees the free list as reachable.
  SC_POISON(free + 1, (c + 1) * kClassBytes - sizeof(FreeBlock));
}

void LogCurrentException() noexcept {
  try {
    // Rethrows the exception in flight to recover its type; with none in flight this ends the
    // process.
    throw;
  } catch (const std::exception& e) {
    Debug::LogException(e.what());
  } catch (...) {
    Debug::LogException("Routine: unknown exception");
  }
}

RoutinePoolStats RoutinePoolStatistics() {
  return {pool.inUse, pool.systemAllocations};
}

}  // namespace detail

void* Routine::operator new(size_t size) {
  return detail::RoutinePoolAllocate(size);
}
void Routine::operator delete(void* block, size_t size) noexcept {
  detail::RoutinePoolRelease(block, size);
}

void Routine::promise_type::unhandled_exception() noexcept {
  // The coroutine still reaches its final suspend, so done() alone cannot tell a failure from a
  // normal end; RoutineRunner reads this flag.
  failed = true;
  detail::LogCurrentException();
}

Routine::Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}

Routine& Routine::operator=(Routine&& other) noexcept {
  // Without this test, self-assignment would destroy the frame and keep the handle to it.
  if (this != &other) {
    if (_handle)
      _handle.destroy();
    _handle = std::exchange(other._handle, {});
  }
  return *this;
}

Routine::~Routine() {
  if (_handle)
    _handle.destroy();
}

bool Routine::done() const {
  return !_handle || _handle.done();
}

bool Routine::MoveNext() {
  // Resuming a null or finished handle is undefined behaviour.
  if (done())
    return false;
  _handle.resume();
  return !_handle.done();
}

Routine::Instruction Routine::TakeCurrent() {
  if (!_handle)
    return NextFrame{};
  // Leaves NextFrame behind, so a nested routine is handed over once and a second call yields a
  // plain one-frame wait.
  return std::exchange(_handle.promise().current, NextFrame{});
}

std::string_view Routine::ownerName() const {
  return _handle ? _handle.promise().owner : std::string_view{};
}

std::string_view Routine::name() const {
  return _handle ? _handle.promise().routineName : std::string_view{};
}

std::string_view Routine::functionName() const {
  return _handle ? std::string_view(_handle.promise().function) : std::string_view{};
}

Routine&& Routine::Named(std::string owner, std::string name) && {
  if (_handle) {
    promise_type& p = _handle.promise();
    p.names = std::make_unique<promise_type::Names>(
        promise_type::Names{std::move(owner), std::move(name)});
    p.owner = p.names->owner;
    p.routineName = p.names->name;
  }
  return std::move(*this);
}

}  // namespace engine
