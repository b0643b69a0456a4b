#pragma once
// OrderedDictionary<K, V>: a hash dictionary that enumerates in insertion order, the order a C#
// Dictionary shows when nothing was removed. Replacing a value keeps the key's place; a removed
// key that is added again goes to the end.
#include <cstddef>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace framework {

template <class K, class V>
class OrderedDictionary {
 public:
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  size_t Count() const { return _items.size(); }
  bool ContainsKey(const K& key) const { return _index.count(key) != 0; }

  // Inserts or replaces (the indexer's set).
  void Set(const K& key, V value) {
    if (auto it = _index.find(key); it != _index.end()) {
      _items[it->second].second = std::move(value);
      return;
    }
    _index.emplace(key, _items.size());
    _items.emplace_back(key, std::move(value));
  }
  // Adds a new key; throws std::invalid_argument when it exists (C#'s Add).
  void Add(const K& key, V value) {
    if (ContainsKey(key))
      throw std::invalid_argument("An item with the same key has already been added.");
    Set(key, std::move(value));
  }
  // The value under `key`; throws std::out_of_range when missing (C#'s KeyNotFoundException).
  V& At(const K& key) {
    auto it = _index.find(key);
    if (it == _index.end())
      throw std::out_of_range("The given key was not present in the dictionary.");
    return _items[it->second].second;
  }
  const V& At(const K& key) const { return const_cast<OrderedDictionary*>(this)->At(key); }
  V* Find(const K& key) {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &_items[it->second].second;
  }
  const V* Find(const K& key) const { return const_cast<OrderedDictionary*>(this)->Find(key); }
  bool TryGetValue(const K& key, V& out) const {
    if (const V* v = Find(key)) {
      out = *v;
      return true;
    }
    return false;
  }
  bool Remove(const K& key) {
    auto it = _index.find(key);
    if (it == _index.end())
      return false;
    const size_t at = it->second;
    _index.erase(it);
    _items.erase(_items.begin() + std::ptrdiff_t(at));
    for (auto& [k, i] : _index)
      if (i > at)
        --i;
    return true;
  }
  void Clear() {
    _items.clear();
    _index.clear();
  }
  // The key's place in the enumeration order, or Count() when it is missing.
  size_t IndexOf(const K& key) const {
    auto it = _index.find(key);
    return it == _index.end() ? _items.size() : it->second;
  }
  const value_type& ElementAt(size_t i) const { return _items.at(i); }
  value_type& ElementAt(size_t i) { return _items.at(i); }

  iterator begin() { return _items.begin(); }
  iterator end() { return _items.end(); }
  const_iterator begin() const { return _items.begin(); }
  const_iterator end() const { return _items.end(); }

 private:
  std::vector<value_type> _items;
  std::unordered_map<K, size_t> _index;
};

}  // namespace framework
