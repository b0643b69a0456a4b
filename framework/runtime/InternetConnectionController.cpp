#include "framework/runtime/InternetConnectionController.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "engine/device/ReachabilityReader.h"
#include "engine/routines/Routine.h"
#include "framework/runtime/CoroutineController.h"

namespace framework {
namespace {

constexpr const char* kOwner = "InternetConnectionController";
constexpr const char* kRoutineName = "CheckRoutine";

InternetConnectionController::Source& SourceOverride() {
  static InternetConnectionController::Source source;
  return source;
}

bool IsReachable(engine::NetworkReachability value) {
  return value != engine::NetworkReachability::NotReachable;
}

}  // namespace

engine::NetworkReachability InternetConnectionController::ReadReachability() {
  const Source& source = SourceOverride();
  return source ? source() : engine::Application::internetReachability();
}

engine::Routine InternetConnectionController::CheckRoutine() {
  // The platform's files are read by the routine's own worker (it lives as long as the routine,
  // reading once a second of real time): a poll applies the last value it read, so the frame
  // never waits for /proc and /sys. A source set by a test is read in place.
  std::unique_ptr<engine::ReachabilityReader> reader;
  while (true) {
    if (SourceOverride()) {
      SetInternetReachability(ReadReachability());
    } else if (reader) {
      SetInternetReachability(reader->Latest());
    } else {
      reader = std::make_unique<engine::ReachabilityReader>(_internetReachability,
                                                            std::chrono::seconds(1));
    }
    co_yield engine::WaitForSecondsRealtime(1);
  }
}

void InternetConnectionController::Initialize() {
  if (_isInitialized)
    return;
  _isInitialized = true;
  // The routine's first step comes a frame later, so this reading makes HasConnection valid as
  // soon as Initialize returns.
  SetInternetReachability(ReadReachability());
  CoroutineController::StartCoroutine(CheckRoutine().Named(kOwner, kRoutineName), false);
}

void InternetConnectionController::SetHasConnection(bool value) {
  if (_hasConnection == value)
    return;
  // Stored before the event, so a handler that asks HasConnection gets the new value.
  _hasConnection = value;
  StatusChanged(value);
}

void InternetConnectionController::SetInternetReachability(engine::NetworkReachability value) {
  if (value == _internetReachability)
    return;
  _internetReachability = value;
  // While connected, a switch between two reachable values raises this event with true, and
  // SetHasConnection then returns early without StatusChanged.
  ConnectionSourceChanged(_hasConnection);
  SetHasConnection(IsReachable(value));
}

void InternetConnectionController::DoAfterConnectionAvailable(std::function<void()> action) {
  if (_hasConnection) {
    if (action)
      action();
    return;
  }
  // The handler owns its own subscription so that it can end it after the first true status.
  auto subscription = std::make_shared<engine::Subscription>();
  *subscription =
      StatusChanged.Add([subscription = std::weak_ptr<engine::Subscription>(subscription),
                         action = std::move(action)](bool hasConnection) {
        if (!hasConnection)
          return;
        if (auto self = subscription.lock()) {
          self->Remove();
          std::erase(_pending, self);
        }
        if (action)
          action();
      });
  // The handler holds only a weak reference, so this entry is what keeps the subscription alive
  // until it fires.
  _pending.push_back(std::move(subscription));
}

void InternetConnectionController::SetReachabilitySource(Source source) {
  SourceOverride() = std::move(source);
}

void InternetConnectionController::ResetStaticState() {
  // Joined without a separator this gives "InternetConnectionControllerCheckRoutine"; it must
  // match the key the routine is registered under, or the stop is skipped.
  const std::string key = std::string(kOwner) + kRoutineName;
  if (CoroutineController::Coroutines().count(key))
    CoroutineController::StopCoroutine(key);
  _pending.clear();
  StatusChanged.Clear();
  ConnectionSourceChanged.Clear();
  _hasConnection = false;
  _internetReachability = engine::NetworkReachability::NotReachable;
  _isInitialized = false;
}

}  // namespace framework
