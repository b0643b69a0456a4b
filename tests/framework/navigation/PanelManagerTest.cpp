/*
 * Checks that a panel manager shows one panel at a time, and how Open, Close and ChangePanel move
 * it between panels. Open refuses while a panel is shown, Close finishes within the call, and
 * ChangePanel closes the old panel at once but opens the new one two frames later. The fixture
 * records events without frame numbers, and the timing test adds its own handlers that stamp each
 * event with the frame in which it arrives. Tests that change panels must therefore run frames
 * before they look at the new one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/log/LogCapture.h"
#include "engine/time/Time.h"
#include "tests/framework/navigation/NavigationTestScene.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::LogType;
using framework::PanelParams;
using sc::test::EventLog;
using sc::test::OtherTestPanel;
using sc::test::TestPanel;
using sc::test::TestPopup;
using Lines = std::vector<std::string>;

// The scene is declared before panels, a and b because all three refer to objects it provides.
// Both panels are registered but closed when a test begins.
class PanelManagerTest : public sc::test::EngineTest {
 protected:
  PanelManagerTest() {
    panels.Log.DebugLevel = framework::DebugLevels::Debug;
    events.Watch(panels, "panels");
    Frames(1);
  }
  // Prefixes a line with the current frame number: in frame 12, "Closing:PanelA" becomes "12
  // Closing:PanelA".
  std::string Frame(const std::string& line) {
    return std::to_string(engine::Time::frameCount()) + " " + line;
  }

  sc::test::DebugModeScope debugMode;
  engine::LogCapture logs;
  sc::test::NavigationTestScene scene;
  framework::PanelManager& panels = scene.panels;
  TestPanel& a = scene.AddView<TestPanel>(panels, "PanelA");
  OtherTestPanel& b = scene.AddView<OtherTestPanel>(panels, "PanelB");
  EventLog events;
  Lines stamped;  // "<frame> <event>:<content type>"
};

TEST_F(PanelManagerTest, OpenActivatesThePanelAndStoresItsParameters) {
  auto params = std::make_shared<PanelParams>("PanelA");
  EXPECT_EQ(panels.Open(params), &a);
  EXPECT_EQ(events.Take(), Lines({"panels.Opening:PanelA", "panels.ActiveViewChanged:PanelA"}));
  EXPECT_EQ(panels.ActivePanelView(), &a);
  // The manager and the view must hold the very object passed in, not an equal copy, since shared
  // pointers compare by address.
  EXPECT_EQ(panels.ActiveParams(), params);
  EXPECT_EQ(a.Parameters(), params);
  EXPECT_TRUE(a.gameObject().activeSelf());
  EXPECT_EQ(logs.Texts(LogType::Warning),
            Lines({"[DEBUG] [PanelManager] : Opening Panel: PanelA"}));
  // Opened only once the concrete panel says so.
  Frames(30);
  // Thirty frames pass without Opened, so time alone does not complete a panel's opening;
  // ReportOpened does.
  EXPECT_TRUE(events.lines.empty());
  a.ReportOpened();
  EXPECT_EQ(events.Take(), Lines({"panels.Opened:PanelA"}));
}

TEST_F(PanelManagerTest, AtItsDefaultThresholdDebugLinesStayHidden) {
  // Overrides the Debug threshold set in the fixture's constructor. At Info neither the open nor
  // the change leaves a log line, although both take effect.
  panels.Log.DebugLevel = framework::DebugLevels::Info;
  panels.Open("PanelA");
  panels.ChangePanel("PanelB");
  Frames(2);
  EXPECT_EQ(logs.Texts(), Lines());
  EXPECT_EQ(panels.ActivePanelView(), &b);
}

TEST_F(PanelManagerTest, OpenByContentTypeMakesParameters) {
  EXPECT_EQ(panels.Open("PanelA"), &a);
  ASSERT_NE(a.Parameters(), nullptr);
  EXPECT_EQ(a.Parameters()->ContentType, "PanelA");
}

TEST_F(PanelManagerTest, ASecondOpenIsRefusedAndTheFirstPanelStays) {
  panels.Open("PanelA");
  events.Take();
  logs.Clear();
  // The refused call returns null and raises no event, so a caller has to check the result before
  // using the view.
  EXPECT_EQ(panels.Open("PanelB"), nullptr);
  EXPECT_EQ(logs.Texts(LogType::Error),
            Lines({"[PanelManager] : PanelA is ALREADY opened. Close it or use ChangePanel"}));
  EXPECT_TRUE(events.lines.empty());
  EXPECT_EQ(panels.ActivePanelView(), &a);
  EXPECT_TRUE(a.gameObject().activeSelf());
  EXPECT_FALSE(b.gameObject().activeSelf());
}

TEST_F(PanelManagerTest, AnUnregisteredPanelLogsAndRaisesNothing) {
  logs.Clear();
  EXPECT_EQ(panels.Open("Nowhere"), nullptr);
  EXPECT_EQ(logs.Texts(LogType::Error),
            Lines({"[ContentManagerBase] : Content Definition could NOT be found!"}));
  EXPECT_TRUE(events.lines.empty());
  // The typed empty pointer selects the overload that takes parameters. It fails with a different
  // message from an unknown content type.
  EXPECT_EQ(panels.Open(std::shared_ptr<PanelParams>()), nullptr);
  EXPECT_TRUE(logs.Contains("Content Params could NOT be found!"));
}

TEST_F(PanelManagerTest, CloseClosesWithoutAnimation) {
  panels.Open("PanelA");
  events.Take();
  logs.Clear();
  panels.Close();
  // Both events come from the one call, with no frame run in between. Afterwards the view is
  // inactive and remains reachable as PreviousPanelView.
  EXPECT_EQ(events.Take(), Lines({"panels.Closing:PanelA", "panels.Closed:PanelA"}));
  EXPECT_FALSE(a.gameObject().activeSelf());
  EXPECT_EQ(panels.ActiveView(), nullptr);
  EXPECT_EQ(panels.PreviousPanelView.get(), &a);
  EXPECT_EQ(logs.Texts(LogType::Warning), Lines({"[DEBUG] [PanelManager] : Closing Panel: PanelA",
                                                 "[DEBUG] [PanelManager] : Panel Closed: PanelA"}));
}

TEST_F(PanelManagerTest, ChangePanelToTheShownPanelDoesNothing) {
  auto first = std::make_shared<PanelParams>("PanelA");
  panels.Open(first);
  events.Take();
  logs.Clear();
  panels.ChangePanel(std::make_shared<PanelParams>("PanelA"));
  Frames(5);
  EXPECT_TRUE(events.lines.empty());
  EXPECT_TRUE(logs.lines().empty());
  // The request is matched by content type, so the second parameters object is dropped and the
  // panel keeps the first one.
  EXPECT_EQ(a.Parameters(), first);
}

// The delay applies only when an old panel has to close first; with nothing shown, the new panel
// is active when the call returns.
TEST_F(PanelManagerTest, ChangePanelWithNothingShownOpensWithinTheCall) {
  panels.ChangePanel("PanelB");
  EXPECT_EQ(events.Take(), Lines({"panels.Opening:PanelB", "panels.ActiveViewChanged:PanelB"}));
  EXPECT_EQ(panels.ActivePanelView(), &b);
  EXPECT_TRUE(logs.Contains("[DEBUG] [PanelManager] : Changing Panel To: PanelB"));
}

TEST_F(PanelManagerTest, ChangePanelClosesTheOldPanelAndOpensTheNewOneAFixedStepLater) {
  panels.Open("PanelA");
  events.Take();
  events.lines.clear();
  // Builds a handler for one event name. The inner lambda keeps the pointer, which stays valid
  // because the callers pass string literals.
  auto stamp = [this](const char* event) {
    return [this, event](const std::string& type) {
      stamped.push_back(Frame(std::string(event) + ":" + type));
    };
  };
  auto s1 = panels.Closing.Add(stamp("Closing"));
  auto s2 = panels.Closed.Add(stamp("Closed"));
  auto s3 = panels.Opening.Add(stamp("Opening"));
  auto s4 = panels.ActiveViewChanged.Add(stamp("ActiveViewChanged"));
  // Taken before the change as the base for the expected stamps. If it is 5, Closing and Closed
  // carry 5, frame 6 adds nothing, and Opening and ActiveViewChanged carry 7.
  const int64_t at = engine::Time::frameCount();

  panels.ChangePanel("PanelB");
  const std::string f0 = std::to_string(at);
  EXPECT_EQ(stamped, Lines({f0 + " Closing:PanelA", f0 + " Closed:PanelA"}));
  EXPECT_FALSE(a.gameObject().activeSelf());
  // Between the two steps there is no active panel, so code that runs in this gap must cope with a
  // null view.
  EXPECT_EQ(panels.ActiveView(), nullptr);
  EXPECT_EQ(panels.PreviousPanelView.get(), &a);
  Frames(1);
  EXPECT_EQ(stamped.size(), 2u);
  Frames(1);
  // 0.02 s of real time: the second frame, in its update routines.
  const std::string f2 = std::to_string(at + 2);
  EXPECT_EQ(stamped, Lines({f0 + " Closing:PanelA", f0 + " Closed:PanelA", f2 + " Opening:PanelB",
                            f2 + " ActiveViewChanged:PanelB"}));
  EXPECT_EQ(panels.ActivePanelView(), &b);
  EXPECT_TRUE(b.gameObject().activeSelf());
}

TEST_F(PanelManagerTest, ChangePanelKeepsTheNewParameters) {
  panels.Open("PanelA");
  auto params = std::make_shared<PanelParams>("PanelB");
  panels.ChangePanel(params);
  // The new panel opens on the second frame; checking sooner would find no parameters on it.
  Frames(2);
  EXPECT_EQ(b.Parameters(), params);
  EXPECT_EQ(panels.ActiveParams(), params);
}

TEST_F(PanelManagerTest, ChangePanelWithoutParametersKeepsThePanel) {
  panels.Open("PanelA");
  events.Take();
  logs.Clear();
  panels.ChangePanel(std::shared_ptr<PanelParams>());
  // Runs past the two-frame delay of a normal change, so a late close or open would show up too.
  // Null parameters must be rejected before the shown panel is closed.
  Frames(3);
  EXPECT_TRUE(events.lines.empty());
  EXPECT_EQ(panels.ActivePanelView(), &a);
  EXPECT_TRUE(logs.Contains("Content Params could NOT be found!"));
}

TEST_F(PanelManagerTest, GetPanelView) {
  EXPECT_EQ(panels.GetPanelView("PanelA"), &a);
  // A popup is registered with the panel manager on purpose. A registered view of the wrong class
  // gives null, while a content type that was never registered throws.
  auto& popup = scene.AddView<TestPopup>(panels, "NotAPanel");
  (void)popup;
  EXPECT_EQ(panels.GetPanelView("NotAPanel"), nullptr);
  try {
    panels.GetPanelView("Nowhere");
    FAIL() << "no exception";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Content type Nowhere is not defined as a panel!");
  }
}

}  // namespace

namespace {

// Destroying the shown panel bypasses Close, so the manager has to notice by itself that its view
// is gone. It then reports no view and no parameters, and accepts the next Open instead of
// refusing it.
TEST_F(PanelManagerTest, APanelDestroyedWhileShownLeavesTheManagerFree) {
  panels.Open("PanelA");
  engine::Object::DestroyImmediate(&a.gameObject());
  EXPECT_EQ(panels.ActiveView(), nullptr);
  EXPECT_EQ(panels.ActiveParams(), nullptr);
  EXPECT_FALSE(panels.CompareActiveContentType("PanelA"));
  EXPECT_EQ(panels.Open("PanelB"), &b);
}

}  // namespace
