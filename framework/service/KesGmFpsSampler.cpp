#include "framework/service/KesGmFpsSampler.h"

#include <utility>

#include "engine/time/Time.h"
#include "framework/runtime/CoroutineWorker.h"

namespace framework {
namespace {

// This frame's real duration. Read in double precision where the frame state is at hand, so a
// steady 1/30 s frame measures 30 FPS rather than the float reciprocal's 29.999998.
double FrameSeconds() {
  if (const engine::TimeState* state = engine::Time::state())
    return state->unscaledDeltaTime;
  return engine::Time::unscaledDeltaTime();
}

}  // namespace

void KesGmFpsSampler::TakeSample(int sampleCount, int sampleRate, Callback callback) {
  _snapshots.clear();
  _isSampling = true;
  ++_generation;
  (void)CoroutineWorker::Instance().StartCoroutine(
      SampleRoutine(_life.weak(), this, _generation, sampleCount, sampleRate, std::move(callback)));
}

// For 60, 60, 60 and 10 the mean is 47.5 and the deviation about 21.7; 10 lies 37.5 away and is
// dropped, so the result is 60.
float KesGmFpsSampler::Average(const std::vector<float>& values) {
  double sum = 0;
  size_t count = 0;
  for (float value : SkipOutliers(values, 1.0, [](float v) { return v; })) {
    sum += value;
    ++count;
  }
  return count == 0 ? 0.0f : float(sum / double(count));
}

engine::Routine KesGmFpsSampler::SampleRoutine(engine::WeakToken alive, KesGmFpsSampler* sampler,
                                               int generation, int sampleCount, int sampleRate,
                                               Callback callback) {
  const float interval = sampleRate > 0 ? 1.0f / float(sampleRate) : 0.0f;
  auto current = [&] { return alive.alive() && sampler->_generation == generation; };
  while (current() && int(sampler->_snapshots.size()) < sampleCount) {
    co_yield engine::WaitForSecondsRealtime(interval);
    if (!current())
      co_return;
    const double seconds = FrameSeconds();
    sampler->_snapshots.push_back(seconds > 0 ? float(1.0 / seconds) : 0.0f);
  }
  if (!current())
    co_return;
  sampler->_isSampling = false;
  const float average = Average(sampler->_snapshots);
  sampler->Log.Debug("Sampling is finished. Average FPS: " + std::to_string(average));
  if (callback)
    callback(average);
}

}  // namespace framework
