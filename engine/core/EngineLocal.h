#pragma once
// EngineLocal<T>: the one T an engine owns, for subsystems outside engine/core: made on first use
// and handed to Engine::Attach, so it lives and dies with its engine; this only finds it again.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

template <class T>
class EngineLocal {
 public:
  // `make()` returns the std::shared_ptr<T> for an engine that has none yet.
  template <class Make>
  static T& For(Engine& engine, Make&& make) {
    auto& entries = Entries();
    std::erase_if(entries, [](const Entry& entry) { return entry.object.expired(); });
    for (const Entry& entry : entries)
      if (entry.engine == &engine)
        if (auto object = entry.object.lock())
          return *object;
    std::shared_ptr<T> made = make();
    T* raw = made.get();
    entries.push_back({&engine, made});
    engine.Attach(std::move(made));
    return *raw;
  }

 private:
  struct Entry {
    const Engine* engine;
    std::weak_ptr<T> object;  // expired once its engine is gone
  };
  static std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
  }
};

}  // namespace engine
