#pragma once
// DictStat<K, V>: a stat holding an ObservableDictionary<K, V>, stored as its JSON text.
//
// Get<ObservableDictionary<K, V>>() hands out the held dictionary itself (a shared handle);
// Set<ObservableDictionary<K, V>>(dictionary) makes the stat hold and watch it, counting as a
// change when its text differs from the stored text.
#include <utility>

#include "framework/stats/ObservableDictionary.h"
#include "framework/stats/TextBackedStat.h"

namespace framework {

template <class K, class V>
class DictStat : public TextBackedStat {
 public:
  using Dictionary = ObservableDictionary<K, V>;

  DictStat() : DictStat(Dictionary()) {}
  explicit DictStat(Dictionary dictionary) : _dictionary(std::move(dictionary)) {
    Watch(_dictionary.CollectionChanged());
    SetCurrent(HeldToJson().dump());
  }

  const Dictionary& Dict() const { return _dictionary; }

  std::type_index GetStatType() const override { return typeid(Dictionary); }

 protected:
  void ReadValue(void* value) const override { *static_cast<Dictionary*>(value) = _dictionary; }
  bool WriteValue(const void* value) override {
    const auto& next = *static_cast<const Dictionary*>(value);
    if (next.SharesDictionaryWith(_dictionary))
      return false;
    _dictionary = next;
    Watch(_dictionary.CollectionChanged());
    return RefreshAfterReplace();
  }
  engine::Json HeldToJson() const override { return _dictionary.ToJsonValue(); }
  bool ReadHeld(const engine::Json& value) override {
    typename Dictionary::Table table;
    if (!Dictionary::TryReadJson(value, table))
      return false;
    _dictionary.Assign(std::move(table));
    return true;
  }

 private:
  Dictionary _dictionary;
};

}  // namespace framework
