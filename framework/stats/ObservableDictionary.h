#pragma once
// ObservableDictionary<K, V>: a dictionary (insertion-ordered) that reports every change through
// CollectionChanged.
//
// Rules:
// - A handle: copies share one dictionary (a C# dictionary object).
// - Every mutating call that changes something raises CollectionChanged once, after the change;
//   Remove of a missing key and Clear of an empty dictionary report nothing.
// - JSON form: the engine's dictionary form {"m_keys": [...], "m_values": [...]}.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/OwnedEvent.h"
#include "engine/json/JsonUtility.h"
#include "framework/runtime/OrderedDictionary.h"

namespace framework {

template <class K, class V>
class ObservableDictionary {
 public:
  using Table = framework::OrderedDictionary<K, V>;

  ObservableDictionary() = default;

  size_t Count() const { return _state->table.Count(); }
  bool ContainsKey(const K& key) const { return _state->table.ContainsKey(key); }
  // Throws std::out_of_range for a missing key.
  const V& At(const K& key) const { return _state->table.At(key); }
  bool TryGetValue(const K& key, V& out) const { return _state->table.TryGetValue(key, out); }
  auto begin() const { return std::as_const(_state->table).begin(); }
  auto end() const { return std::as_const(_state->table).end(); }

  // Inserts or replaces (the indexer's set).
  void Set(const K& key, V value) {
    _state->table.Set(key, std::move(value));
    _state->changed.Invoke();
  }
  // Throws std::invalid_argument when the key exists.
  void Add(const K& key, V value) {
    _state->table.Add(key, std::move(value));
    _state->changed.Invoke();
  }
  bool Remove(const K& key) {
    if (!_state->table.Remove(key))
      return false;
    _state->changed.Invoke();
    return true;
  }
  void Clear() {
    if (Count() == 0)
      return;
    _state->table.Clear();
    _state->changed.Invoke();
  }
  // Replaces every entry; one report.
  void Assign(Table next) {
    _state->table = std::move(next);
    _state->changed.Invoke();
  }

  engine::OwnedEvent<ObservableDictionary>& CollectionChanged() const { return _state->changed; }
  bool SharesDictionaryWith(const ObservableDictionary& other) const {
    return _state == other._state;
  }

  engine::Json ToJsonValue() const {
    engine::Json keys = engine::Json::array();
    engine::Json values = engine::Json::array();
    for (const auto& [key, value] : _state->table) {
      keys.push_back(key);
      values.push_back(value);
    }
    return engine::Json{{"m_keys", std::move(keys)}, {"m_values", std::move(values)}};
  }
  // False when `value` is not the dictionary form of K and V (parallel arrays, unique keys).
  [[nodiscard]] static bool TryReadJson(const engine::Json& value, Table& out) {
    if (!value.is_object() || !value.contains("m_keys") || !value.contains("m_values"))
      return false;
    const engine::Json& keys = value["m_keys"];
    const engine::Json& values = value["m_values"];
    if (!keys.is_array() || !values.is_array() || keys.size() != values.size())
      return false;
    Table table;
    try {
      for (size_t i = 0; i < keys.size(); ++i)
        table.Add(keys[i].get<K>(), values[i].get<V>());
    } catch (const engine::Json::exception&) {
      return false;
    } catch (const std::invalid_argument&) {
      return false;
    }
    out = std::move(table);
    return true;
  }

 private:
  struct State {
    Table table;
    engine::OwnedEvent<ObservableDictionary> changed;
  };
  std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace framework
