#pragma once
// Series: the samples of one figure, with percentiles by nearest rank.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace sc::bench {

class Series {
 public:
  void Add(double value) {
    _values.push_back(value);
    _sorted = false;
  }
  void Add(const Series& other) {
    _values.insert(_values.end(), other._values.begin(), other._values.end());
    _sorted = _values.size() == other._values.size() && other._sorted;
  }
  bool empty() const { return _values.empty(); }
  size_t size() const { return _values.size(); }
  double Percentile(double q) {
    if (_values.empty())
      return 0;
    Sort();
    const auto rank = size_t(std::ceil(q * double(_values.size())));
    return _values[std::clamp<size_t>(rank, 1, _values.size()) - 1];
  }
  double Min() { return empty() ? 0 : (Sort(), _values.front()); }
  double Max() { return empty() ? 0 : (Sort(), _values.back()); }
  double Sum() const {
    double sum = 0;
    for (double v : _values)
      sum += v;
    return sum;
  }

 private:
  void Sort() {
    if (!_sorted)
      std::sort(_values.begin(), _values.end());
    _sorted = true;
  }
  std::vector<double> _values;
  bool _sorted = true;
};

}  // namespace sc::bench
