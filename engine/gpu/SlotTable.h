#pragma once
// SlotTable: a device's resources by handle id. Ids count up from 1 and are never reused, so a
// stale handle finds nothing instead of a newer resource.
#include <cstdint>
#include <optional>
#include <vector>

namespace engine::gpu {

template <typename T>
class SlotTable {
 public:
  uint32_t Add(T value) {
    _slots.emplace_back(std::move(value));
    ++_live;
    return uint32_t(_slots.size());
  }
  T* Find(uint32_t id) {
    if (id == 0 || id > _slots.size() || !_slots[id - 1])
      return nullptr;
    return &*_slots[id - 1];
  }
  const T* Find(uint32_t id) const { return const_cast<SlotTable*>(this)->Find(id); }
  // The removed value, for its owner to release.
  std::optional<T> Remove(uint32_t id) {
    T* found = Find(id);
    if (!found)
      return std::nullopt;
    std::optional<T> value(std::move(*found));
    _slots[id - 1].reset();
    --_live;
    return value;
  }
  size_t live() const { return _live; }
  template <typename F>
  void ForEach(F&& f) {
    for (auto& slot : _slots)
      if (slot)
        f(*slot);
  }

 private:
  std::vector<std::optional<T>> _slots;
  size_t _live = 0;
};

}  // namespace engine::gpu
