#pragma once
// WebRequestPump: the per-engine libcurl multi handle that drives every WebRequest in flight.
//
// Rules:
// - ForCurrentEngine() makes it on first use and attaches it to the current engine (frame hook
//   in FramePhase::Input, before Update); it is released with the engine, aborting what is in
//   flight: those requests are done with responseCode 0 and error "Request aborted", and may
//   outlive it.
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

namespace engine {

class WebRequest;

class WebRequestPump {
 public:
  static WebRequestPump& ForCurrentEngine();
  ~WebRequestPump();

  void Pump();
  void WaitForActivity(int milliseconds);
  size_t inFlight() const { return _inFlight.size(); }

 private:
  friend class WebRequest;
  WebRequestPump();
  void Add(WebRequest& request);
  // Takes the request out of the multi handle and frees its transfer; it is no longer in flight.
  void Detach(WebRequest& request);
  static void Complete(WebRequest& request, long responseCode, std::string error);
  void ExpireTimeouts();

  void* _multi = nullptr;
  std::vector<WebRequest*> _inFlight;
  std::shared_ptr<void> _hook;
};

}  // namespace engine
