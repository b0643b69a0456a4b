#pragma once
// DateStat: a date-time stat held as ticks (100 ns since 0001-01-01) within [Min, Max]; Set
// takes the date's ticks and clamps them. Stored as a long (the ticks).
#include <cstdint>

#include "engine/time/DateTime.h"
#include "framework/stats/BaseStat.h"

namespace framework {

class DateStat : public BaseStat {
 public:
  DateStat() = default;  // Min and Current at the earliest date, Max at the latest
  explicit DateStat(const engine::DateTime& current) : _current(current.Ticks()) {}

  int64_t Min() const { return _min; }
  int64_t Max() const { return _max; }
  int64_t Current() const { return _current; }  // ticks
  engine::DateTime CurrentDate() const { return engine::DateTime(_current); }

  std::type_index GetStatType() const override { return typeid(engine::DateTime); }

 protected:
  void ReadValue(void* value) const override;
  bool WriteValue(const void* value) override;

 private:
  int64_t _min = engine::DateTime::MinTicks;
  int64_t _max = engine::DateTime::MaxTicks;
  int64_t _current = engine::DateTime::MinTicks;
};

}  // namespace framework
