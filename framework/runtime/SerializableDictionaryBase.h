#pragma once
// SerializableDictionaryBase<>: the non-generic marker every serializable dictionary derives from
// (editor tooling looks for it).
// SerializableDictionaryBase<TKey, TValue, TValueStorage>: a dictionary that serializers store
// as two parallel arrays, "m_keys" and "m_values"; a derived class decides how a value is stored
// (GetValue / SetValue).
//
// Rules:
// - At run time only the live dictionary is used; it enumerates in insertion order (see
//   OrderedDictionary). Every dictionary member forwards to it unchanged.
// - OnBeforeSerialize fills both arrays from the dictionary in enumeration order.
//   OnAfterDeserialize rebuilds the dictionary from them only when their lengths are equal (a
//   repeated key ends with its last value) and both are present; otherwise (an array missing
//   from the text, or lengths that differ) it leaves the dictionary as it was. Either way it then
//   drops the arrays.
// - Fields() declares exactly the two arrays, so engine::JsonUtility writes
//   {"m_keys":[...],"m_values":[...]} and nothing else.
// - At throws std::out_of_range for a missing key, Add std::invalid_argument for an existing one
//   (C#'s exceptions); CopyTo throws when the target is too small.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "framework/runtime/OrderedDictionary.h"

namespace framework {

template <class TKey = void, class TValue = void, class TValueStorage = void>
class SerializableDictionaryBase;

template <>
class SerializableDictionaryBase<void, void, void> {
 public:
  virtual ~SerializableDictionaryBase() = default;

 protected:
  SerializableDictionaryBase() = default;
  SerializableDictionaryBase(const SerializableDictionaryBase&) = default;
  SerializableDictionaryBase& operator=(const SerializableDictionaryBase&) = default;
};

template <class TKey, class TValue, class TValueStorage>
class SerializableDictionaryBase : public SerializableDictionaryBase<> {
 public:
  using KeyValuePair = std::pair<TKey, TValue>;
  using Dictionary = OrderedDictionary<TKey, TValue>;
  using const_iterator = typename Dictionary::const_iterator;

  std::vector<TKey> Keys() const {
    std::vector<TKey> keys;
    keys.reserve(m_dict.Count());
    for (const auto& [key, value] : m_dict)
      keys.push_back(key);
    return keys;
  }
  std::vector<TValue> Values() const {
    std::vector<TValue> values;
    values.reserve(m_dict.Count());
    for (const auto& [key, value] : m_dict)
      values.push_back(value);
    return values;
  }
  size_t Count() const { return m_dict.Count(); }
  bool IsReadOnly() const { return false; }

  // The indexer: reading a missing key throws; Set inserts or replaces.
  const TValue& operator[](const TKey& key) const { return m_dict.At(key); }
  TValue& At(const TKey& key) { return m_dict.At(key); }
  const TValue& At(const TKey& key) const { return m_dict.At(key); }
  void Set(const TKey& key, TValue value) { m_dict.Set(key, std::move(value)); }

  void Add(const TKey& key, TValue value) { m_dict.Add(key, std::move(value)); }
  bool ContainsKey(const TKey& key) const { return m_dict.ContainsKey(key); }
  bool Remove(const TKey& key) { return m_dict.Remove(key); }
  bool TryGetValue(const TKey& key, TValue& value) const { return m_dict.TryGetValue(key, value); }
  // The key's place in the enumeration order, or Count() when it is missing.
  size_t IndexOf(const TKey& key) const { return m_dict.IndexOf(key); }

  void Add(const KeyValuePair& pair) { m_dict.Add(pair.first, pair.second); }
  void Clear() { m_dict.Clear(); }
  bool Contains(const KeyValuePair& pair) const {
    const TValue* value = m_dict.Find(pair.first);
    return value && *value == pair.second;
  }
  void CopyTo(std::vector<KeyValuePair>& array, size_t arrayIndex) const {
    if (arrayIndex > array.size())
      throw std::out_of_range("SerializableDictionary: arrayIndex is past the end of the array");
    if (array.size() - arrayIndex < m_dict.Count())
      throw std::invalid_argument("SerializableDictionary: the array is too small");
    for (const auto& pair : m_dict)
      array[arrayIndex++] = pair;
  }
  bool Remove(const KeyValuePair& pair) { return Contains(pair) && m_dict.Remove(pair.first); }

  const_iterator begin() const { return m_dict.begin(); }
  const_iterator end() const { return m_dict.end(); }

  // Serializer callbacks (Unity's ISerializationCallbackReceiver).
  void OnBeforeSerialize() {
    m_keys.emplace(m_dict.Count(), TKey{});
    m_values.emplace(m_dict.Count(), TValueStorage{});
    size_t i = 0;
    for (const auto& [key, value] : m_dict) {
      (*m_keys)[i] = key;
      SetValue(*m_values, i, value);
      ++i;
    }
  }
  void OnAfterDeserialize() {
    if (m_keys && m_values && m_keys->size() == m_values->size()) {
      m_dict.Clear();
      for (size_t i = 0; i < m_keys->size(); ++i)
        m_dict.Set((*m_keys)[i], GetValue(*m_values, i));
    }
    m_keys.reset();
    m_values.reset();
  }

  template <class V>
  void Fields(V& v) {
    v("m_keys", m_keys);
    v("m_values", m_values);
  }

 protected:
  SerializableDictionaryBase() = default;

  virtual TValue GetValue(const std::vector<TValueStorage>& storage, size_t i) const = 0;
  virtual void SetValue(std::vector<TValueStorage>& storage, size_t i,
                        const TValue& value) const = 0;

  Dictionary m_dict;
  // Present only around serialization; absent from the text means "not given".
  std::optional<std::vector<TKey>> m_keys;
  std::optional<std::vector<TValueStorage>> m_values;
};

}  // namespace framework
