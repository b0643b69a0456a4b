#pragma once
// BaseStat: one typed value of the stat store, with a dirty flag and a change event.
//
// Rules:
// - Get<T>() and Set<T>(value) first call ValidateType(typeid(T)): T must be exactly the stat's
//   type (GetStatType()), otherwise InvalidCastException is thrown and nothing changes.
// - Set returns true when the stored value changed; a change makes the stat dirty, and every
//   change raises Changed (through SetIsDirty(true)).
// - SetIsDirty(true) raises Changed even when the stat was dirty already; SetIsDirty(false)
//   raises nothing. The store clears the flag once the value is written.
// - Values returned by Get are copies, except the observable list, dictionary and model handles,
//   which share the object the stat holds.
#include <functional>
#include <typeindex>
#include <typeinfo>

#include "engine/core/OwnedEvent.h"

namespace framework {

class BaseStat {
 public:
  virtual ~BaseStat() = default;
  BaseStat(const BaseStat&) = delete;
  BaseStat& operator=(const BaseStat&) = delete;

  engine::OwnedEvent<BaseStat> Changed;

  bool IsDirty() const { return _isDirty; }
  void SetIsDirty(bool dirty);

  template <class T>
  T Get() const {
    ValidateType(typeid(T));
    T value{};
    ReadValue(&value);
    return value;
  }
  template <class T>
  bool Set(const T& value) {
    ValidateType(typeid(T));
    return WriteValue(&value);
  }

  virtual std::type_index GetStatType() const = 0;
  // Throws InvalidCastException when `type` is not exactly GetStatType().
  virtual void ValidateType(std::type_index type) const;

 protected:
  BaseStat() = default;
  // Type-erased accessors: `value` points to an object of GetStatType(), checked by the caller.
  virtual void ReadValue(void* value) const = 0;
  virtual bool WriteValue(const void* value) = 0;

  // Stores `next` when it differs from `current` (by `differs`), marking the stat dirty.
  template <class V, class Differs = std::not_equal_to<V>>
  bool Change(V& current, const V& next, Differs differs = {}) {
    if (!differs(next, current))
      return false;
    current = next;
    SetIsDirty(true);
    return true;
  }

 private:
  bool _isDirty = false;
};

}  // namespace framework
