#pragma once
// ListStat<T>: a stat holding an ObservableList<T>, stored as its JSON text.
//
// Get<ObservableList<T>>() hands out the held list itself (a shared handle): changing it marks the
// stat dirty. Set<ObservableList<T>>(list) makes the stat hold and watch `list`; it counts as a
// change when the list's text differs from the stored text.
#include <utility>
#include <vector>

#include "framework/stats/ObservableList.h"
#include "framework/stats/TextBackedStat.h"

namespace framework {

template <class T>
class ListStat : public TextBackedStat {
 public:
  ListStat() : ListStat(ObservableList<T>()) {}
  explicit ListStat(ObservableList<T> list) : _list(std::move(list)) {
    Watch(_list.CollectionChanged());
    SetCurrent(HeldToJson().dump());
  }

  const ObservableList<T>& List() const { return _list; }

  std::type_index GetStatType() const override { return typeid(ObservableList<T>); }

 protected:
  void ReadValue(void* value) const override { *static_cast<ObservableList<T>*>(value) = _list; }
  bool WriteValue(const void* value) override {
    const auto& next = *static_cast<const ObservableList<T>*>(value);
    if (next.SharesListWith(_list))
      return false;
    _list = next;
    Watch(_list.CollectionChanged());
    return RefreshAfterReplace();
  }
  engine::Json HeldToJson() const override { return _list.ToJsonValue(); }
  bool ReadHeld(const engine::Json& value) override {
    std::vector<T> items;
    if (!ObservableList<T>::TryReadJson(value, items))
      return false;
    _list.Assign(std::move(items));
    return true;
  }

 private:
  ObservableList<T> _list;
};

}  // namespace framework
