#pragma once
// StoreTest: an engine plus a preferences file of its own, and helpers to start the stat store
// on a table, to "crash" (drop memory, reopen the file) and to see the store's Debug lines.
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "framework/runtime/KesLog.h"
#include "framework/stats/PlayerStats.h"
#include "game/flow/PlayerData.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace game::test {

class StoreTest : public sc::test::EngineTest {
 protected:
  void SetUp() override { ASSERT_TRUE(engine::PlayerPrefs::Open(PrefsPath())); }
  void TearDown() override {
    framework::PlayerStats::Shutdown();
    engine::PlayerPrefs::Close();
  }

  std::string PrefsPath() const { return _dir.file("prefs.sqlite"); }

  // Starts the store on a fresh copy of the game's table (a new run of the game).
  void StartGame() {
    _table = PlayerData::CreateStats();
    framework::PlayerStats::Initialize(_table);
  }
  void Start(framework::StatTable table) {
    _table = std::move(table);
    framework::PlayerStats::Initialize(_table);
  }
  // The process dies: nothing more is saved; the next run opens the file again.
  void Crash() {
    framework::PlayerStats::Shutdown();
    engine::PlayerPrefs::Close();
    ASSERT_TRUE(engine::PlayerPrefs::Open(PrefsPath()));
  }

  framework::StatTable& table() { return _table; }

 private:
  sc::test::TempDir _dir;
  framework::StatTable _table;
};

// Shows the store's Debug lines while it lives (debug mode on, threshold Debug).
class StoreDebugLines {
 public:
  StoreDebugLines()
      : _mode(framework::KesLog::IsDebugModeOn), _level(framework::PlayerStats::Log.DebugLevel) {
    framework::KesLog::IsDebugModeOn = true;
    framework::PlayerStats::Log.DebugLevel = framework::DebugLevels::Debug;
  }
  ~StoreDebugLines() {
    framework::KesLog::IsDebugModeOn = _mode;
    framework::PlayerStats::Log.DebugLevel = _level;
  }
  StoreDebugLines(const StoreDebugLines&) = delete;
  StoreDebugLines& operator=(const StoreDebugLines&) = delete;

 private:
  bool _mode;
  framework::DebugLevels _level;
};

}  // namespace game::test
