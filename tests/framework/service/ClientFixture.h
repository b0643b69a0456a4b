#pragma once
// ClientFixture: the service client on a fresh engine (manual clock) with temporary preferences
// and a network route the test switches; the derived fixture supplies the peer it talks to.
//
// Real answers arrive in wall time while the manual clock only moves per frame: the stepping
// helpers wait up to 20 ms of wall time for network activity before each frame while requests
// are in flight, so a loopback answer lands within a frame or two of game time, and a time-out
// needs the game time to pass, as on a device.
#include <functional>
#include <memory>
#include <string>

#include "engine/device/Application.h"
#include "engine/net/WebRequestPump.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/runtime/InternetConnectionController.h"
#include "framework/service/KesGm.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace sc::test {

class ClientFixture : public EngineTest {
 protected:
  ClientFixture(int32_t gameId, std::string secretKey)
      : _gameId(gameId), _secretKey(std::move(secretKey)) {}

  // Opens the store and points the client at `trackerUrl`.
  void StartEnvironment(const std::string& trackerUrl) {
    engine::Application::SetPersistentDataPath(_dir.path().string());
    engine::PlayerPrefs::Open(_dir.file("prefs.sqlite"));
    framework::KesGm::ResetStaticState();
    SetOnline(true);
    framework::KesGm::SetKesGmTrackerUrl(trackerUrl);
  }
  void StopEnvironment() {
    framework::KesGm::ResetStaticState();
    framework::InternetConnectionController::SetReachabilitySource({});
    engine::PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath("");
  }

  const TempDir& dir() const { return _dir; }

  // The platform's reachability as the connectivity monitor reads it.
  void SetOnline(bool online) {
    _online = online;
    framework::InternetConnectionController::SetReachabilitySource([this] {
      return _online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                     : engine::NetworkReachability::NotReachable;
    });
  }

  // One frame, after waiting (bounded) for the network while requests are in flight.
  void NetFrame() {
    engine::WebRequestPump::ForCurrentEngine().WaitForActivity(20);
    Frames(1);
  }
  void NetSeconds(double seconds) {
    for (int i = 0, n = int(seconds / clock().step() + 0.5); i < n; ++i)
      NetFrame();
  }
  // Frames until `done` holds or `maxSeconds` of game time passed; whether it held.
  bool StepUntil(const std::function<bool()>& done, double maxSeconds = 30) {
    for (int i = 0, n = int(maxSeconds / clock().step() + 0.5); i < n; ++i) {
      if (done())
        return true;
      NetFrame();
    }
    return done();
  }

  // Builds the facade and starts the handshake as the host does.
  void StartClientAs(int32_t gameId, const framework::KesGmGameSettings& settings) {
    framework::KesGm::Create(settings);
    framework::KesGm::Initialize(std::make_unique<framework::KesGmConfig>(gameId, _secretKey));
  }
  int32_t gameId() const { return _gameId; }

 private:
  int32_t _gameId;
  std::string _secretKey;
  TempDir _dir;
  bool _online = true;
};

}  // namespace sc::test
