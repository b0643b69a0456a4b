#pragma once
// RangedStat<T>: a numeric stat kept within [Min, Max]; Set clamps, then stores the value when it
// differs from the current one (Differs: plain inequality unless a stat says otherwise).
#include "framework/stats/BaseStat.h"
#include "framework/stats/ClampToRange.h"

namespace framework {

template <class T>
class RangedStat : public BaseStat {
 public:
  RangedStat(T min, T max, T current) : _min(min), _max(max), _current(current) {}
  RangedStat(T min, T max) : RangedStat(min, max, min) {}

  T Min() const { return _min; }
  T Max() const { return _max; }
  T Current() const { return _current; }

  std::type_index GetStatType() const override { return typeid(T); }

 protected:
  void ReadValue(void* value) const override { *static_cast<T*>(value) = _current; }
  bool WriteValue(const void* value) override {
    const T next = ClampToRange(*static_cast<const T*>(value), _min, _max);
    return Change(_current, next, [this](T a, T b) { return Differs(a, b); });
  }
  virtual bool Differs(T next, T current) const { return next != current; }

 private:
  T _min;
  T _max;
  T _current;
};

}  // namespace framework
