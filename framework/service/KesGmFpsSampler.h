#pragma once
// KesGmFpsSampler: measures the frame rate over a number of samples taken at a fixed rate of
// real time, and averages it without outliers.
//
// Rules:
// - TakeSample(count, rate, callback): clears the samples and starts an unkeyed routine that
//   waits 1 / rate s of real time, then adds 1 / (this frame's real duration), until `count`
//   samples exist; the callback gets the average of SkipOutliers(samples, 1). A new TakeSample
//   abandons a measurement still running (its callback never runs), and so does destroying the
//   sampler. A count below 1 averages nothing: the callback gets 0.
// - StandardDeviation: population deviation (divide by the count); 0 for an empty sequence.
// - SkipOutliers: the elements within k x sigma of the mean (bound inclusive), in input
//   order; with k = 1 at least one element remains.
// Main thread only.
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/LifeToken.h"
#include "engine/routines/Routine.h"
#include "framework/runtime/KesLog.h"

namespace framework {

class KesGmFpsSampler {
 public:
  using Callback = std::function<void(float average)>;

  KesGmFpsSampler() = default;
  KesGmFpsSampler(const KesGmFpsSampler&) = delete;
  KesGmFpsSampler& operator=(const KesGmFpsSampler&) = delete;

  void TakeSample(int sampleCount, int sampleRate, Callback callback);
  bool IsSampling() const { return _isSampling; }
  const std::vector<float>& Snapshots() const { return _snapshots; }

  template <class Sequence, class Selector>
  static double StandardDeviation(const Sequence& sequence, Selector selector) {
    return DeviationAround(sequence, selector, Mean(sequence, selector));
  }

  // The elements within k x sigma of the mean, copied in input order; mean and sigma are taken
  // at the call.
  template <class Sequence, class Selector>
  static auto SkipOutliers(const Sequence& sequence, double k, Selector selector) {
    const double mean = Mean(sequence, selector);
    const double bound = k * DeviationAround(sequence, selector, mean);
    std::vector<typename Sequence::value_type> kept;
    for (const auto& element : sequence)
      if (std::abs(double(selector(element)) - mean) <= bound)
        kept.push_back(element);
    return kept;
  }

  static float Average(const std::vector<float>& values);

 private:
  // 0 for an empty sequence.
  template <class Sequence, class Selector>
  static double Mean(const Sequence& sequence, Selector selector) {
    double sum = 0;
    size_t count = 0;
    for (const auto& element : sequence) {
      sum += double(selector(element));
      ++count;
    }
    return count == 0 ? 0 : sum / double(count);
  }
  // Population deviation around a mean already taken; 0 for an empty sequence.
  template <class Sequence, class Selector>
  static double DeviationAround(const Sequence& sequence, Selector selector, double mean) {
    double squares = 0;
    size_t count = 0;
    for (const auto& element : sequence) {
      const double d = double(selector(element)) - mean;
      squares += d * d;
      ++count;
    }
    return count == 0 ? 0 : std::sqrt(squares / double(count));
  }

  static engine::Routine SampleRoutine(engine::WeakToken alive, KesGmFpsSampler* sampler,
                                       int generation, int sampleCount, int sampleRate,
                                       Callback callback);

  std::vector<float> _snapshots;
  bool _isSampling = false;
  int _generation = 0;
  KesLog Log{"KesGmFpsSampler", DebugLevels::Info};
  engine::LifeToken _life;
};

}  // namespace framework
