#include "framework/runtime/KesLog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/log/LogCapture.h"

namespace framework {
namespace {

using engine::LogType;

// Opens the line writer, which has no public call for Exception and Special.
class OpenKesLog : public KesLog {
 public:
  using KesLog::KesLog;
  using KesLog::ShowLog;
};

class KesLogTest : public ::testing::Test {
 protected:
  void SetUp() override { KesLog::IsDebugModeOn = true; }
  // Resetting matters beyond this fixture: StartsOff can run later in the same process, has no
  // SetUp and expects to find the switch false.
  void TearDown() override { KesLog::IsDebugModeOn = false; }

  engine::LogCapture capture;
};

enum class Call { Debug, Info, Warning, Error };

void Write(const KesLog& log, Call call, const std::string& message, const std::string& prefix) {
  switch (call) {
    case Call::Debug:
      log.Debug(message, prefix);
      break;
    case Call::Info:
      log.Info(message, prefix);
      break;
    case Call::Warning:
      log.Warning(message, prefix);
      break;
    case Call::Error:
      log.Error(message, prefix);
      break;
  }
}

struct Expected {
  LogType type;
  const char* text;
};

struct Case {
  const char* name;
  const char* prefix;
  Call call;
  DebugLevels threshold;
  bool debugMode;
  // Empty means that the call must write nothing at all, not that it writes an empty line.
  std::optional<Expected> line;
};

// The name part of a line carries its own trailing space and the prefix part has none, so "Store"
// with an empty prefix gives "[Store] : done", and with both empty only ": done" is left. A public
// call passes when its level equals the threshold or lies above it: at threshold Warning, Warning
// is written and Info is not. Debug has no channel of its own and goes out as a Warning marked
// "[DEBUG] ".
const Case kCases[] = {
    // Shapes.
    {"Store", "Save", Call::Info, DebugLevels::None, true,
     Expected{LogType::Info, "[Store] [Save]: done"}},
    {"Store", "", Call::Info, DebugLevels::None, true, Expected{LogType::Info, "[Store] : done"}},
    {"", "", Call::Info, DebugLevels::None, true, Expected{LogType::Info, ": done"}},
    {"", "Save", Call::Warning, DebugLevels::None, true,
     Expected{LogType::Warning, "[Save]: done"}},
    // Channels.
    {"Store", "", Call::Debug, DebugLevels::None, true,
     Expected{LogType::Warning, "[DEBUG] [Store] : done"}},
    {"Store", "Save", Call::Debug, DebugLevels::Debug, true,
     Expected{LogType::Warning, "[DEBUG] [Store] [Save]: done"}},
    {"", "", Call::Debug, DebugLevels::Debug, true, Expected{LogType::Warning, "[DEBUG] : done"}},
    {"Store", "", Call::Warning, DebugLevels::Warning, true,
     Expected{LogType::Warning, "[Store] : done"}},
    {"Store", "", Call::Error, DebugLevels::Error, true,
     Expected{LogType::Error, "[Store] : done"}},
    // Threshold Info: Debug dropped; Info, Warning, Error pass.
    {"Store", "", Call::Debug, DebugLevels::Info, true, std::nullopt},
    {"Store", "", Call::Info, DebugLevels::Info, true, Expected{LogType::Info, "[Store] : done"}},
    {"Store", "", Call::Warning, DebugLevels::Info, true,
     Expected{LogType::Warning, "[Store] : done"}},
    {"Store", "", Call::Error, DebugLevels::Info, true, Expected{LogType::Error, "[Store] : done"}},
    // Threshold Warning: Info dropped, Error passes.
    {"Store", "", Call::Info, DebugLevels::Warning, true, std::nullopt},
    {"Store", "", Call::Error, DebugLevels::Warning, true,
     Expected{LogType::Error, "[Store] : done"}},
    // Thresholds between and above the public levels.
    {"Store", "", Call::Warning, DebugLevels::Exception, true, std::nullopt},
    {"Store", "", Call::Error, DebugLevels::Exception, true,
     Expected{LogType::Error, "[Store] : done"}},
    {"Store", "", Call::Error, DebugLevels::Special, true, std::nullopt},
    // The switch off silences every level.
    {"Store", "", Call::Debug, DebugLevels::None, false, std::nullopt},
    {"Store", "", Call::Info, DebugLevels::None, false, std::nullopt},
    {"Store", "", Call::Warning, DebugLevels::None, false, std::nullopt},
    {"Store", "Save", Call::Error, DebugLevels::None, false, std::nullopt},
};

TEST_F(KesLogTest, WritesTheExactLineOnTheRightChannelOrNothing) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << "name '" << c.name << "' prefix '" << c.prefix << "' call " << int(c.call)
                 << " threshold " << int(c.threshold) << " debug mode " << c.debugMode);
    capture.Clear();
    KesLog::IsDebugModeOn = c.debugMode;
    const KesLog log(c.name, c.threshold);
    static constexpr DebugLevels kCallLevels[] = {DebugLevels::Debug, DebugLevels::Info,
                                                  DebugLevels::Warning, DebugLevels::Error};
    EXPECT_EQ(log.Writes(kCallLevels[int(c.call)]), c.line.has_value());
    Write(log, c.call, "done", c.prefix);
    if (!c.line) {
      EXPECT_TRUE(capture.lines().empty());
      continue;
    }
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].type, c.line->type);
    EXPECT_EQ(capture.lines()[0].text, c.line->text);
  }
}

// Exception has a channel of its own, while Special comes out on the Error channel.
TEST_F(KesLogTest, LineWriterHandlesTheLevelsWithoutAPublicCall) {
  const OpenKesLog log("Store", DebugLevels::None);
  log.ShowLog("boom", DebugLevels::Exception, "Load");
  log.ShowLog("rare", DebugLevels::Special, "");
  // Neither this value nor None, used as the level of a message, writes a line, so four calls
  // leave two lines.
  log.ShowLog("odd", DebugLevels(7), "");
  log.ShowLog("none", DebugLevels::None, "");
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(capture.lines()[0].type, LogType::Exception);
  EXPECT_EQ(capture.lines()[0].text, "[Store] [Load]: boom");
  EXPECT_EQ(capture.lines()[1].type, LogType::Error);
  EXPECT_EQ(capture.lines()[1].text, "[Store] : rare");

  capture.Clear();
  KesLog::IsDebugModeOn = false;
  log.ShowLog("boom", DebugLevels::Exception, "");
  log.ShowLog("rare", DebugLevels::Special, "");
  EXPECT_TRUE(capture.lines().empty());
}

// The getter returns the name as it appears in a line, brackets and trailing space included, while
// the setter takes it bare. An empty name reads as an empty string, not as a pair of empty
// brackets.
TEST_F(KesLogTest, ComponentNameReadsFormattedAndStoresRaw) {
  KesLog log("Store", DebugLevels::None);
  EXPECT_EQ(log.ComponentName(), "[Store] ");
  log.SetComponentName("Shop");
  EXPECT_EQ(log.ComponentName(), "[Shop] ");
  log.Info("open");
  log.SetComponentName("");
  EXPECT_EQ(log.ComponentName(), "");
  log.Info("closed");
  EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"[Shop] : open", ": closed"}));
}

TEST_F(KesLogTest, ThresholdCanChangeAtAnyTime) {
  KesLog log("Store", DebugLevels::Error);
  log.Info("dropped");
  log.DebugLevel = DebugLevels::Info;
  log.Info("kept");
  // Special lies above Error, so even the highest public call is now dropped.
  log.DebugLevel = DebugLevels::Special;
  log.Error("dropped too");
  EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"[Store] : kept"}));
}

// A plain TEST has no SetUp that would turn the switch on. Threshold None lets these calls through
// in the table above, so the silence here comes from the switch alone.
TEST(KesLogSwitchTest, StartsOff) {
  EXPECT_FALSE(KesLog::IsDebugModeOn);
  engine::LogCapture capture;
  const KesLog log("Store", DebugLevels::None);
  log.Debug("a");
  log.Info("b");
  log.Warning("c");
  log.Error("d");
  EXPECT_TRUE(capture.lines().empty());
}

}  // namespace
}  // namespace framework
