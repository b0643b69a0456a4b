#pragma once
// ObservableList<T>: a list that reports every change through CollectionChanged.
//
// Rules:
// - A handle: copies share one list (a C# list object), so the list a stat hands out is the list
//   it watches. New() / the constructors make a fresh list.
// - Every mutating call raises CollectionChanged once, after the change.
// - Reads return references that stay valid until the next mutation.
// - JSON form: an array of the items.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/OwnedEvent.h"
#include "engine/json/JsonUtility.h"

namespace framework {

template <class T>
class ObservableList {
 public:
  ObservableList() = default;
  ObservableList(std::initializer_list<T> items) : ObservableList(std::vector<T>(items)) {}
  explicit ObservableList(std::vector<T> items) { _state->items = std::move(items); }

  size_t Count() const { return _state->items.size(); }
  const T& operator[](size_t index) const { return _state->items.at(index); }
  const std::vector<T>& Items() const { return _state->items; }
  auto begin() const { return _state->items.cbegin(); }
  auto end() const { return _state->items.cend(); }
  bool Contains(const T& item) const {
    for (const T& each : _state->items)
      if (each == item)
        return true;
    return false;
  }

  void Add(T item) {
    Mutate([&](auto& items) { items.push_back(std::move(item)); });
  }
  void Insert(size_t index, T item) {
    CheckIndex(index, Count() + 1);
    Mutate(
        [&](auto& items) { items.insert(items.begin() + std::ptrdiff_t(index), std::move(item)); });
  }
  void SetAt(size_t index, T item) {
    CheckIndex(index, Count());
    Mutate([&](auto& items) { items[index] = std::move(item); });
  }
  void RemoveAt(size_t index) {
    CheckIndex(index, Count());
    Mutate([&](auto& items) { items.erase(items.begin() + std::ptrdiff_t(index)); });
  }
  bool Remove(const T& item) {
    auto& items = _state->items;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i] == item) {
        RemoveAt(i);
        return true;
      }
    }
    return false;
  }
  void Clear() {
    Mutate([](auto& items) { items.clear(); });
  }
  // Replaces every item; one report.
  void Assign(std::vector<T> next) {
    Mutate([&](auto& items) { items = std::move(next); });
  }

  engine::OwnedEvent<ObservableList>& CollectionChanged() const { return _state->changed; }
  bool SharesListWith(const ObservableList& other) const { return _state == other._state; }

  engine::Json ToJsonValue() const { return engine::Json(_state->items); }
  // False (and the list unchanged) when `value` is not an array of T.
  [[nodiscard]] static bool TryReadJson(const engine::Json& value, std::vector<T>& out) {
    if (!value.is_array())
      return false;
    try {
      out = value.get<std::vector<T>>();
    } catch (const engine::Json::exception&) {
      return false;
    }
    return true;
  }

 private:
  struct State {
    std::vector<T> items;
    engine::OwnedEvent<ObservableList> changed;
  };
  static void CheckIndex(size_t index, size_t limit) {
    if (index >= limit)
      throw std::out_of_range("ObservableList: index out of range");
  }
  template <class F>
  void Mutate(F&& change) {
    change(_state->items);
    _state->changed.Invoke();
  }

  std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace framework
