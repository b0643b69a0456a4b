#pragma once
// StringStat: a text stat, and the base of the stats stored as text (list, dictionary, model).
//
// Rules:
// - Set<std::string> counts as a change when the text differs (byte for byte).
// - Current() is the stored text. For the text-backed stats it is the JSON of the held object,
//   kept up to date before Changed is raised.
// - Reconstruct(text) rebuilds the held object from stored text; here it does nothing.
#include <string>

#include "framework/stats/BaseStat.h"

namespace framework {

class StringStat : public BaseStat {
 public:
  explicit StringStat(std::string current) : _current(std::move(current)) {}

  const std::string& Current() const { return _current; }

  std::type_index GetStatType() const override { return typeid(std::string); }
  virtual void Reconstruct(const std::string& value);

 protected:
  void ReadValue(void* value) const override;
  bool WriteValue(const void* value) override;
  void SetCurrent(std::string text) { _current = std::move(text); }

 private:
  std::string _current;
};

}  // namespace framework
