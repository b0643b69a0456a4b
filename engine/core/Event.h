#pragma once
// Event<Args...>: a multicast delegate with C# semantics.
//
// Rules:
// - Add returns a Subscription; destroying it (or Remove) unsubscribes. Detach() leaves the
//   handler connected for the event's whole life (a C# `+=` that is never undone).
// - Invoke iterates the handler list as it was when the raise began: a handler added during a
//   raise is not called in it; one removed during a raise still is.
// - A handler may remove itself, add others, or destroy the object that owns the event while it
//   runs: the list being raised stays alive until the raise ends.
// - The list is immutable and replaced on Add and Remove, so a raise neither copies nor
//   allocates; lists replaced during a raise are freed when the outermost raise of the event
//   ends (main thread only).
// - Whoever holds an Event raises it: private members, locals and hook lists. A class's public
//   events are OwnedEvent (engine/core/OwnedEvent.h), which only the class raises.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& other) noexcept { *this = std::move(other); }
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Remove();
      _core = std::move(other._core);
      _remove = other._remove;
      _id = std::exchange(other._id, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Remove(); }

  // Unsubscribes now; harmless when already removed or when the event is gone.
  void Remove() {
    if (_id == 0)
      return;
    if (auto core = _core.lock())
      _remove(core.get(), _id);
    _core.reset();
    _id = 0;
  }
  // Keeps the handler connected after this object is gone.
  void Detach() {
    _core.reset();
    _id = 0;
  }
  bool connected() const { return _id != 0 && !_core.expired(); }

 private:
  template <class...>
  friend class Event;
  Subscription(std::weak_ptr<void> core, void (*remove)(void*, uint64_t), uint64_t id)
      : _core(std::move(core)), _remove(remove), _id(id) {}

  std::weak_ptr<void> _core;
  void (*_remove)(void*, uint64_t) = nullptr;
  uint64_t _id = 0;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : _core(new Core, &Core::Drop) {}
  ~Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  [[nodiscard]] Subscription Add(Handler handler) {
    const uint64_t id = _core->Add(std::move(handler), false);
    return Subscription(std::weak_ptr<void>(_core), &Event::RemoveById, id);
  }
  // The handler is removed just before its first call.
  void AddOnce(Handler handler) { _core->Add(std::move(handler), true); }
  void Remove(Subscription& subscription) { subscription.Remove(); }
  void Clear() { _core->Replace(new List{}); }

  void Invoke(Args... args) const {
    Core* core = _core.get();
    const Entry* first = core->first;
    const Entry* last = core->last;
    const bool once = core->once;
    const Raising raising(core);
    if (!once) [[likely]] {
      for (; first != last; ++first)
        first->handler(args...);
    } else {
      RaiseWithOnce(core, first, last, args...);
    }
  }
  void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

  size_t count() const { return _core->list->entries.size(); }
  bool empty() const { return count() == 0; }

 private:
  struct Entry {
    uint64_t id;
    std::shared_ptr<bool> spent;  // one-shot handlers only: shared by every snapshot
    Handler handler;
  };
  struct List {
    std::vector<Entry> entries;
    size_t onceCount = 0;
    List* retiredNext = nullptr;  // the chain of lists replaced while a raise ran
  };
  static void FreeChain(List* list) {
    while (list)
      delete std::exchange(list, list->retiredNext);
  }
  // A raise keeps every list it may be walking alive without touching a count: lists replaced
  // while any raise of the event runs wait in the core's retired chain until the last running
  // raise ends, and a core whose event was destroyed meanwhile waits with them. A raise reads
  // the current list's bounds from the core itself, so the common case costs one counter.
  struct Core {
    const Entry* first = nullptr;  // the current list's entries
    const Entry* last = nullptr;
    uint32_t depth = 0;    // raises running
    bool once = false;     // the current list holds one-shot handlers
    bool dead = false;     // the event was destroyed while a raise ran
    bool pending = false;  // retired lists or a dead core wait for the raises to end
    List* list = new List{};
    List* retired = nullptr;
    uint64_t nextId = 1;
    Core() = default;
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;
    ~Core() {
      FreeChain(list);
      FreeChain(retired);
    }
    // The event's deleter: a core being raised outlives its event until the raise ends.
    static void Drop(Core* core) {
      if (core->depth == 0) {
        delete core;
        return;
      }
      core->dead = true;
      core->pending = true;
    }
    void Replace(List* next) {
      List* old = std::exchange(list, next);
      first = next->entries.data();
      last = first + next->entries.size();
      once = next->onceCount != 0;
      if (depth == 0) {
        delete old;
        return;
      }
      old->retiredNext = retired;
      retired = old;
      pending = true;
    }
    uint64_t Add(Handler handler, bool oneShot) {
      auto* next = new List{list->entries, list->onceCount + (oneShot ? 1 : 0)};
      const uint64_t id = nextId++;
      next->entries.push_back(
          {id, oneShot ? std::make_shared<bool>(false) : nullptr, std::move(handler)});
      Replace(next);
      return id;
    }
    bool Remove(uint64_t id) {
      for (size_t i = 0; i < list->entries.size(); ++i) {
        if (list->entries[i].id != id)
          continue;
        auto* next = new List{{}, list->onceCount - (list->entries[i].spent ? 1 : 0)};
        next->entries.reserve(list->entries.size() - 1);
        for (size_t j = 0; j < list->entries.size(); ++j)
          if (j != i)
            next->entries.push_back(list->entries[j]);
        Replace(next);
        return true;
      }
      return false;
    }
  };
  // Counts one raise for its whole run, also when a handler throws. The last raise to end frees
  // the lists replaced meanwhile, and the core when its event is gone. Raises nested in it have
  // ended when it ends, so it puts back the depth it found instead of reading it again: a
  // back-to-back raise then waits on one store instead of two.
  class Raising {
   public:
    explicit Raising(Core* core) : _core(core), _outer(core->depth) { core->depth = _outer + 1; }
    ~Raising() {
      _core->depth = _outer;
      if (_core->pending) [[unlikely]]
        End(_core, _outer);
    }
    Raising(const Raising&) = delete;
    Raising& operator=(const Raising&) = delete;

   private:
    [[gnu::noinline]] static void End(Core* core, uint32_t outer) {
      if (outer != 0)
        return;
      if (core->dead) {
        delete core;
        return;
      }
      FreeChain(std::exchange(core->retired, nullptr));
      core->pending = false;
    }
    Core* _core;
    uint32_t _outer;
  };
  // A one-shot handler is removed before its call, unless an earlier handler destroyed the event.
  static void RaiseWithOnce(Core* core, const Entry* first, const Entry* last, Args&... args) {
    for (; first != last; ++first) {
      const Entry& entry = *first;
      if (entry.spent) {
        if (*entry.spent)
          continue;
        *entry.spent = true;
        if (!core->dead)
          core->Remove(entry.id);
      }
      entry.handler(args...);
    }
  }
  static void RemoveById(void* core, uint64_t id) { static_cast<Core*>(core)->Remove(id); }

  std::shared_ptr<Core> _core;
};

}  // namespace engine
