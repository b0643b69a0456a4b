#pragma once
// WebRequestPump: the per-engine libcurl multi handle that drives every WebRequest in flight.
//
// Rules:
// - It is the engine's WebRequests subsystem, run in FramePhase::InputNetwork (before Update);
//   ForCurrentEngine() finds the current engine's. It is released with the engine, aborting what
//   is in flight: those requests are done with responseCode 0 and error "Request aborted", and
//   may outlive it.
// - Pump() is non-blocking: it progresses transfers, completes finished ones and enforces
//   time-outs on the engine's unscaled clock.
// - WaitForActivity(ms) blocks up to ms in curl's poll while something is in flight (returns at
//   once otherwise). Tests and the headless runner call it between frames to keep real network
//   answers in step with a manual clock; the game's frame never calls it.
// Main thread only.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

class WebRequest;

class WebRequestPump : public Subsystem {
 public:
  static constexpr SubsystemSlot kSlot = SubsystemSlot::WebRequests;
  static WebRequestPump& ForCurrentEngine();
  explicit WebRequestPump(Engine& engine);
  ~WebRequestPump() override;
  std::string_view name() const override { return "WebRequestPump"; }
  std::span<const FramePhase> phases() const override;
  void Run(FramePhase) override { Pump(); }

  void Pump();
  void WaitForActivity(int milliseconds);
  size_t inFlight() const { return _inFlight.size(); }

 private:
  friend class WebRequest;
  void Add(WebRequest& request);
  // Takes the request out of the multi handle and frees its transfer; it is no longer in flight.
  void Detach(WebRequest& request);
  static void Complete(WebRequest& request, long responseCode, std::string error);
  void ExpireTimeouts();

  void* _multi = nullptr;
  std::vector<WebRequest*> _inFlight;
};

}  // namespace engine
