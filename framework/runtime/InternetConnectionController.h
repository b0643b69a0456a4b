#pragma once
// InternetConnectionController: whether the device has a network route, and when that changes.
// Sends no traffic: polls the platform's reachability once per second of real time (the files
// are read on a worker, engine::ReachabilityReader, also once a second: a poll applies the last
// value it read).
//
// Rules:
// - Initialize(): the first call reads the reachability at once and starts the keyed check
//   routine (CoroutineController, not overriding); later calls do nothing.
// - SetInternetReachability(v): nothing when unchanged; else store, raise
//   ConnectionSourceChanged(old HasConnection), then SetHasConnection(v is reachable).
// - SetHasConnection raises StatusChanged(new) only when the flag flips.
// - DoAfterConnectionAvailable(action): at once when connected, else once on the first
//   StatusChanged(true) (a false status keeps it waiting).
// - SetReachabilitySource replaces the platform read (tests); an empty source goes back to
//   engine::Application::internetReachability().
// - ResetStaticState (a fresh engine, tests) stops the check routine, clears StatusChanged and
//   ConnectionSourceChanged (pending DoAfterConnectionAvailable actions included) and goes back
//   to uninitialized / NotReachable / no connection. It keeps the reachability source, so a test
//   may install one before or after the reset.
// Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/OwnedEvent.h"
#include "engine/device/Application.h"
#include "engine/routines/Routine.h"
#include "framework/runtime/KesLog.h"

namespace framework {

class InternetConnectionController {
 public:
  InternetConnectionController() = delete;

  static inline int PingTimeOutDuration = 100;
  static inline KesLog Log{"InternetConnectionController", DebugLevels::Info};
  static inline engine::OwnedEvent<InternetConnectionController, bool> StatusChanged;

  static void Initialize();
  static bool HasConnection() { return _hasConnection; }
  static void SetHasConnection(bool value);
  static engine::NetworkReachability InternetReachability() { return _internetReachability; }
  static void SetInternetReachability(engine::NetworkReachability value);
  static void DoAfterConnectionAvailable(std::function<void()> action);

  using Source = std::function<engine::NetworkReachability()>;
  static void SetReachabilitySource(Source source);  // empty = the platform's
  static void ResetStaticState();

 private:
  static engine::NetworkReachability ReadReachability();
  static engine::Routine CheckRoutine();

  static inline engine::OwnedEvent<InternetConnectionController, bool> ConnectionSourceChanged;
  // DoAfterConnectionAvailable handlers still waiting for a connection.
  static inline std::vector<std::shared_ptr<engine::Subscription>> _pending;
  static inline bool _hasConnection = false;
  static inline engine::NetworkReachability _internetReachability =
      engine::NetworkReachability::NotReachable;
  static inline bool _isInitialized = false;
};

}  // namespace framework
