#pragma once
// ScreensRig: a fresh engine with the player's stats on a preferences file of its own, a fixed
// random seed, KesLog switched on, and helpers to run frames until something happens.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "framework/runtime/KesLog.h"
#include "framework/stats/PlayerStats.h"
#include "game/flow/PlayerData.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace game::screens_test {

class ScreensTest : public sc::test::EngineTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::PlayerPrefs::Open(_dir.file("prefs.sqlite")));
    _stats = PlayerData::CreateStats();
    framework::PlayerStats::Initialize(_stats);
    engine::Random::InitState(4321);
    _debugWas = framework::KesLog::IsDebugModeOn.exchange(true);
    Frames(1);  // the manual clock's first frame lasts 0 s; later ones 1/60 s
  }
  void TearDown() override {
    framework::KesLog::IsDebugModeOn = _debugWas;
    engine::Time::SetTimeScale(1);
    framework::PlayerStats::Shutdown();
    engine::PlayerPrefs::Close();
  }

  // A live copy of the template at `path` (a root of the scene, or a child of `parent`).
  engine::GameObject& Place(const std::string& path, engine::Transform* parent = nullptr) {
    const engine::GameObject* original = engine::Resources::Load(path);
    EXPECT_NE(original, nullptr) << engine::Resources::lastError();
    if (!original)
      return engine::GameObject::Create("Missing " + path);
    return parent ? engine::Object::Instantiate(*original, parent)
                  : engine::Object::Instantiate(*original);
  }

  // Runs frames until `done` holds; returns how many it took (limit + 1 when it never did).
  template <class Done>
  int FramesUntil(Done done, int limit = 1200) {
    for (int frame = 1; frame <= limit; ++frame) {
      Frames(1);
      if (done())
        return frame;
    }
    return limit + 1;
  }
  static int FramesFor(double seconds) { return int(seconds * 60 + 0.5); }

 private:
  sc::test::TempDir _dir;
  framework::StatTable _stats;
  bool _debugWas = false;
};

}  // namespace game::screens_test
