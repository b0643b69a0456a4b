// The service host's quality hook: a quality setting becomes a render resolution.
#include <cmath>
#include <string>
#include <utility>

#include "engine/math/Math.h"
#include "engine/render/Screen.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmControllerBase.h"
#include "framework/service/KesGmHelper.h"
#include "framework/service/KesGmLiveTune.h"

namespace framework {
namespace {

KesGmControllerBase::ResolutionSink& Sink() {
  static KesGmControllerBase::ResolutionSink sink;
  return sink;
}

}  // namespace

void KesGmControllerBase::SetResolutionSink(ResolutionSink sink) {
  Sink() = std::move(sink);
}

void KesGmControllerBase::OnQualitySettingsApplied(int qualitySetting) {
  constexpr const char* context = "ApplyQualitySettings";
  const double multiplier = double(qualitySetting + 8) / 18.0;
  Log.Debug("QualitySetting: " + std::to_string(qualitySetting) +
                "Multiplier: " + KesGmHelper::NumberText(multiplier),
            context);
  const KesGmLiveTune* liveTune = KesGm::LiveTune();
  if (!liveTune)
    return;
  const int width = engine::Mathf::RoundToInt(multiplier * liveTune->InitialWidth());
  const int height = engine::Mathf::RoundToInt(multiplier * liveTune->InitialHeight());
  engine::Screen::SetResolution(width, height, true);
  if (Sink())
    Sink()(width, height);
  Log.Debug("Resolution is set. W: " + std::to_string(width) + ", H: " + std::to_string(height),
            context);
  if (width != liveTune->InitialWidth() || height != liveTune->InitialHeight()) {
    Log.Debug("Resolution is changed!", context);
    ResolutionChanged(width, height);
  }
}

}  // namespace framework
