#pragma once
// BoolStat: a true/false stat.
#include "framework/stats/BaseStat.h"

namespace framework {

class BoolStat : public BaseStat {
 public:
  explicit BoolStat(bool current) : _current(current) {}

  bool Current() const { return _current; }

  std::type_index GetStatType() const override { return typeid(bool); }

 protected:
  void ReadValue(void* value) const override;
  bool WriteValue(const void* value) override;

 private:
  bool _current;
};

}  // namespace framework
