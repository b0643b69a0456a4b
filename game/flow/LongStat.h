#pragma once
// LongStat: a 64-bit integer stat kept within [Min, Max]; Set clamps.
#include <cstdint>

#include "game/flow/BaseStat.h"

namespace game {

class LongStat : public BaseStat {
 public:
  LongStat(int64_t min, int64_t max, int64_t current) : _min(min), _max(max), _current(current) {}
  LongStat(int64_t min, int64_t max) : LongStat(min, max, min) {}

  int64_t Min() const { return _min; }
  int64_t Max() const { return _max; }
  int64_t Current() const { return _current; }

  std::type_index GetStatType() const override { return typeid(int64_t); }

 protected:
  void ReadValue(void* value) const override;
  bool WriteValue(const void* value) override;

 private:
  int64_t _min;
  int64_t _max;
  int64_t _current;
};

}  // namespace game
