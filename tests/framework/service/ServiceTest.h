/*
 * Runs a client test against a real GmService with its own database in the test's folder, both
 * sides configured with the same game id and secret key.
 */
#pragma once
// ServiceTest: the service client talking to the local GM service, in-process on loopback.
#include <memory>

#include "tests/framework/service/ClientFixture.h"
#include "tools/gm-service/GmService.h"

namespace sc::test {

class ServiceTest : public ClientFixture {
 protected:
  static constexpr int32_t TestGameId = 1001;
  static constexpr const char* TestSecretKey = "test-secret-key";

  ServiceTest() : ClientFixture(TestGameId, TestSecretKey) {}

  void SetUp() override {
    _service = std::make_unique<tools::GmService>(
        tools::GmServiceConfig::ForGame(TestGameId, TestSecretKey), dir().file("gm.sqlite"));
    ASSERT_TRUE(_service->Start());
    StartEnvironment(_service->BaseUrl());
  }
  // The environment stops before the service goes, the reverse of SetUp, where the service must be
  // listening before its address is passed on.
  void TearDown() override {
    StopEnvironment();
    _service.reset();
  }

  tools::GmService& service() { return *_service; }

  void StartClient(framework::KesGmGameSettings settings = {}) {
    StartClientAs(TestGameId, settings);
  }

 private:
  std::unique_ptr<tools::GmService> _service;
};

}  // namespace sc::test
