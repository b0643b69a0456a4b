#pragma once
// FloatStat: a 32-bit float stat kept within [Min, Max]; Set clamps, and counts as a change only
// when the value moves by at least the smallest positive float (1.401298e-45).
#include "game/flow/BaseStat.h"

namespace game {

class FloatStat : public BaseStat {
 public:
  FloatStat(float min, float max, float current) : _min(min), _max(max), _current(current) {}
  FloatStat(float min, float max) : FloatStat(min, max, min) {}

  float Min() const { return _min; }
  float Max() const { return _max; }
  float Current() const { return _current; }

  std::type_index GetStatType() const override { return typeid(float); }

 protected:
  void ReadValue(void* value) const override;
  bool WriteValue(const void* value) override;

 private:
  float _min;
  float _max;
  float _current;
};

}  // namespace game
