#pragma once
// TextBackedStat: base of the stats that hold an observable object and store it as JSON text
// (ListStat, DictStat, ObjectStat).
//
// Rules:
// - When the held object reports a change, Current() is re-serialized first and then the stat
//   becomes dirty (raising Changed), so a Changed handler, or a save made from one, reads the new
//   text.
// - Reconstruct(text) rebuilds the held object in place from stored text without making the stat
//   dirty; text that does not parse as the held type is logged and leaves the stat as it was.
#include <string>

#include "engine/core/OwnedEvent.h"
#include "engine/json/JsonUtility.h"
#include "framework/stats/StringStat.h"

namespace framework {

class TextBackedStat : public StringStat {
 public:
  void Reconstruct(const std::string& text) override;

 protected:
  TextBackedStat() : StringStat("") {}

  virtual engine::Json HeldToJson() const = 0;
  // Fills the held object from `value`; false when `value` does not fit it.
  [[nodiscard]] virtual bool ReadHeld(const engine::Json& value) = 0;

  // Watches `changed` (the held object's event) from now on, replacing any earlier watch.
  template <class ChangeEvent>
  void Watch(ChangeEvent& changed) {
    _subscription = changed.Add([this] { OnHeldChanged(); });
  }
  // Re-serializes after the held object was replaced; true (and dirty) when the text changed.
  bool RefreshAfterReplace();

 private:
  void OnHeldChanged();

  engine::Subscription _subscription;
  bool _reconstructing = false;
};

}  // namespace framework
