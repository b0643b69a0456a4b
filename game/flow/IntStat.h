#pragma once
// IntStat: a 32-bit integer stat kept within [Min, Max]; Set clamps.
#include <cstdint>

#include "game/flow/BaseStat.h"

namespace game {

class IntStat : public BaseStat {
 public:
  IntStat(int32_t min, int32_t max, int32_t current) : _min(min), _max(max), _current(current) {}
  IntStat(int32_t min, int32_t max) : IntStat(min, max, min) {}

  int32_t Min() const { return _min; }
  int32_t Max() const { return _max; }
  int32_t Current() const { return _current; }

  std::type_index GetStatType() const override { return typeid(int32_t); }

 protected:
  void ReadValue(void* value) const override;
  bool WriteValue(const void* value) override;

 private:
  int32_t _min;
  int32_t _max;
  int32_t _current;
};

}  // namespace game
