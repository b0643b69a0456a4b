#pragma once
// DeviceFixture: fixture folders standing in for /proc, /sys, /etc and /var, and a saved
// environment, both restored after the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "engine/device/Application.h"
#include "engine/device/DeviceFacts.h"
#include "tests/support/TempDir.h"

namespace sc::test {

class DeviceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    facts.procRoot = dir.file("proc");
    facts.sysRoot = dir.file("sys");
    facts.etcRoot = dir.file("etc");
    facts.varRoot = dir.file("var");
    engine::DeviceFacts::Set(facts);
  }
  void TearDown() override {
    engine::DeviceFacts::Set(engine::DeviceFacts{});
    engine::Application::SetPersistentDataPath("");
    engine::Application::SetProduct({});
    for (const auto& [name, value] : _savedEnv) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  void Write(const std::string& relative, const std::string& text) {
    const std::filesystem::path path = dir.path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }

  // Sets (or with nullopt unsets) a variable for this test only.
  void SetEnv(const std::string& name, std::optional<std::string> value) {
    if (!_savedEnv.count(name)) {
      const char* old = std::getenv(name.c_str());
      _savedEnv[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }

  TempDir dir;
  engine::DeviceFacts facts;

 private:
  std::map<std::string, std::optional<std::string>> _savedEnv;
};

}  // namespace sc::test
