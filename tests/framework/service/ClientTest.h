#pragma once
// ClientTest: the service client pointed at a ScriptedTracker (answers chosen per test), with
// debug logging on so every line can be checked.
#include <string>

#include "engine/log/LogCapture.h"
#include "framework/runtime/KesLog.h"
#include "tests/framework/service/ClientFixture.h"
#include "tests/framework/service/ScriptedTracker.h"

namespace sc::test {

class ClientTest : public ClientFixture {
 protected:
  static constexpr int32_t GameId = 1001;
  static constexpr const char* SecretKey = "client-secret-key";

  ClientTest() : ClientFixture(GameId, SecretKey) {}

  void SetUp() override {
    framework::KesLog::IsDebugModeOn = true;
    StartEnvironment(_tracker.BaseUrl());
  }
  void TearDown() override {
    StopEnvironment();
    framework::KesLog::IsDebugModeOn = false;
  }

  ScriptedTracker& tracker() { return _tracker; }

  void StartClient(int32_t gameId = GameId,
                   const framework::KesGmGameSettings& settings = framework::KesGmGameSettings()) {
    StartClientAs(gameId, settings);
  }

  // A success answer of "/initialize" with the given extra members (a JSON object text body).
  static std::string SuccessBody(const std::string& extra = "") {
    std::string body = R"({"ServerReturnCode":0,"playerId":42,"gameSettings":"{}")";
    if (!extra.empty())
      body += "," + extra;
    return body + "}";
  }

 private:
  ScriptedTracker _tracker;
};

}  // namespace sc::test
