#pragma once
// SerializableDictionary<TKey, TValue>: the usual serializable dictionary, values stored as they
// are. Scene tables derive from it with fixed types, e.g.
//   class FlagTable : public framework::SerializableDictionary<std::string, Sprite> {};
#include <cstddef>
#include <vector>

#include "framework/runtime/SerializableDictionaryBase.h"

namespace framework {

template <class TKey, class TValue>
class SerializableDictionary : public SerializableDictionaryBase<TKey, TValue, TValue> {
 protected:
  TValue GetValue(const std::vector<TValue>& storage, size_t i) const override {
    return storage[i];
  }
  void SetValue(std::vector<TValue>& storage, size_t i, const TValue& value) const override {
    storage[i] = value;
  }
};

}  // namespace framework
