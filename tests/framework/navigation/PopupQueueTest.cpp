/*
 * Checks how popup requests wait and open one at a time, on a clock of 60 frames a second. The
 * front of the waiting list opens next, once no popup is shown and neither the current panel nor
 * the opening switch holds it back. Tests act between frames or schedule actions on numbered
 * frames, then compare the waiting order and recorded events such as popup.Opening:A@6e, where 6
 * is the frame and a trailing e marks its end. A closing restarts the queue routine one fixed step
 * later, so the expected frames are sums of the constants below.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "framework/runtime/CoroutineController.h"
#include "tests/framework/navigation/PopupQueueHarness.h"

namespace sc::test::popupqueue {
namespace {

using framework::NavigationType;
using Events = std::vector<std::string>;

class PopupQueueTest : public PopupQueueTestBase {};

// Frames of the popup animations on the 1/60 s clock: 0.3 s to open, 0.2 s to close.
constexpr int OpenFrames = 18;
constexpr int CloseFrames = 12;
// From the frame a popup reports closed to the frame the next one opens at its end: the one
// fixed step of real time (0.02 s: two frames), then the queue routine's first frame.
constexpr int HandOverFrames = 3;

// Both requests arrive in frame 5, yet B opens only after A has fully closed. The two closes at 30
// and 70 fall well after each popup has finished opening, so neither interrupts an animation.
TEST_F(PopupQueueTest, TwoQueueRequestsInOneFrameOpenOneAfterTheOther) {
  driver->At(5, [this] {
    popups->Register("A", NavigationType::Queue);
    popups->Register("B", NavigationType::Queue);
  });
  driver->At(30, [this] { popups->Close(); });
  driver->At(70, [this] { popups->Close(); });
  Frames(100);

  // A starts opening at the end of frame 6, so its animation first moves in frame 7 and its 18
  // frames end at frame 24.
  const int aOpened = 6 + OpenFrames;
  // The close runs early enough in frame 30 for that frame to count as the first of the 12, so A
  // reports closed at 41, not 42.
  const int aClosed = 30 + CloseFrames - 1;
  // 41 + 3 puts B's opening at 44 and its opened event at 62. B's close at 70 ends at 81, and
  // AllPopupsClosed comes at 84, after the same hand-over with nothing left to open.
  const int bOpening = aClosed + HandOverFrames;
  const int bClosed = 70 + CloseFrames - 1;
  // The prefix leaves out Incoming and AllPopupsClosed, so this counts four events for each of the
  // two popups.
  EXPECT_EQ(recorder.Only("popup.").size(), 8u);
  EXPECT_EQ(recorder.events,
            (Events{"Incoming@5", "Incoming@5", "popup.Opening:A@6e",
                    "popup.Opened:A@" + std::to_string(aOpened), "popup.Closing:A@30",
                    "popup.Closed:A@" + std::to_string(aClosed),
                    "popup.Opening:B@" + std::to_string(bOpening) + "e",
                    "popup.Opened:B@" + std::to_string(bOpening + OpenFrames), "popup.Closing:B@70",
                    "popup.Closed:B@" + std::to_string(bClosed),
                    "AllPopupsClosed@" + std::to_string(bClosed + HandOverFrames) + "e"}));
}

// Closes every popup one frame after it reported opened.
class AutoClosingQueueTest : public PopupQueueTestBase {
 protected:
  // The close is scheduled for the next frame instead of being called inside the Opened handler,
  // so the opening has been fully reported before the closing begins. With it a whole queue drains
  // without a close scheduled for each popup.
  AutoClosingQueueTest() {
    _autoClose = popups->Opened.Add(
        [this](const std::string&) { driver->At(Frame() + 1, [this] { popups->Close(); }); });
  }
  Events Openings() const { return recorder.Only("popup.Opening"); }
  // Gives the popup names in opening order without their frames. The prefix is 14 characters long,
  // so in popup.Opening:A@6e the @ stands at index 15 and 15 - 14 leaves the one character A; the
  // frame and the e mark are dropped.
  std::vector<std::string> OpenedTypes() const {
    std::vector<std::string> types;
    for (const auto& e : recorder.Only("popup.Opening:"))
      types.push_back(e.substr(std::string("popup.Opening:").size(), e.find('@') - 14));
    return types;
  }

 private:
  // Kept as a member so that the subscription outlives the constructor that makes it.
  engine::Subscription _autoClose;
};

// With an ordinary popup shown, requests keep the type they were given: B and C line up at the
// back in arrival order, and D, a Stack request made last, goes ahead of both.
TEST_F(AutoClosingQueueTest, RequestsWhileAPopupIsShownWaitAndAStackRequestGoesFirst) {
  popups->Register("A", NavigationType::Queue);
  Frames(3);
  // Stops the test here if A is not shown yet, because the waiting order below is only meaningful
  // while a popup holds the others back.
  ASSERT_EQ(popups->ActiveView(), popupViews["A"]);
  auto b = Params("B");
  auto c = Params("C");
  popups->Register(b);
  popups->Register(c);
  popups->Register("D", NavigationType::Stack);
  EXPECT_EQ(Waiting(), (std::vector<std::string>{"D", "B", "C"}));
  EXPECT_EQ(b->NavigationType, NavigationType::Queue);
  EXPECT_EQ(c->NavigationType, NavigationType::Queue);
  RunUntilIdle();
  EXPECT_EQ(OpenedTypes(), (std::vector<std::string>{"A", "D", "B", "C"}));
}

// The list grows as A, then B A, then B A C, then D B A C. Stack requests go to the front and
// Queue requests to the back, so the opening order is the list read from the front.
TEST_F(AutoClosingQueueTest, StackEntriesComeOutNewestFirstAheadOfQueueEntriesOldestFirst) {
  popups->Open("E");  // holds the others back without making them Stack entries
  popups->Register("A", NavigationType::Queue);
  popups->Register("B", NavigationType::Stack);
  popups->Register("C", NavigationType::Queue);
  popups->Register("D", NavigationType::Stack);
  EXPECT_EQ(Waiting(), (std::vector<std::string>{"D", "B", "A", "C"}));
  RunUntilIdle();
  EXPECT_EQ(OpenedTypes(), (std::vector<std::string>{"E", "D", "B", "A", "C"}));
}

// A request that is held back by the panel's blacklist must not block later ones. They are turned
// into Stack entries and go ahead of it, which lets B open although A was first.
TEST_F(AutoClosingQueueTest, WhileTheFrontEntryIsBlacklistedEveryRequestBecomesAStackEntry) {
  popups->_panelBlackListDictionary.Set("MenuPanel", framework::ListContainer({"A"}));
  panels->Open("MenuPanel");
  auto a = Params("A");
  popups->Register(a);
  // A's own request is changed too, even though nothing was waiting before it.
  EXPECT_EQ(a->NavigationType, NavigationType::Stack);
  Frames(5);
  EXPECT_EQ(popups->ActiveView(), nullptr);
  EXPECT_EQ(Waiting(), (std::vector<std::string>{"A"}));

  auto b = Params("B");
  popups->Register(b);
  // B is not on the menu's list; it is changed because of A at the front. As a Queue entry it
  // would have landed behind A and been held back with it.
  EXPECT_EQ(b->NavigationType, NavigationType::Stack);
  EXPECT_EQ(Waiting(), (std::vector<std::string>{"B", "A"}));
  // Long enough for B to open in 18 frames, be closed one frame later and finish closing in 12, so
  // A had its chance to follow and did not take it.
  Frames(120);
  // B opens over the menu; A keeps waiting for another panel.
  EXPECT_EQ(OpenedTypes(), (std::vector<std::string>{"B"}));
  EXPECT_EQ(Waiting(), (std::vector<std::string>{"A"}));
}

// The same change of type happens when the blacklisted popup is the one on screen. Both requests
// become Stack entries, so the later one, C, ends up ahead of B.
TEST_F(AutoClosingQueueTest, WhileTheShownPopupIsBlacklistedEveryRequestBecomesAStackEntry) {
  popups->_panelBlackListDictionary.Set("MenuPanel", framework::ListContainer({"A"}));
  panels->Open("MenuPanel");
  popups->Open("A");  // bypasses the blacklist
  auto b = Params("B");
  auto c = Params("C");
  popups->Register(b);
  popups->Register(c);
  EXPECT_EQ(b->NavigationType, NavigationType::Stack);
  EXPECT_EQ(c->NavigationType, NavigationType::Stack);
  EXPECT_EQ(Waiting(), (std::vector<std::string>{"C", "B"}));
}

// A blocked popup is not polled for: it gets its next chance when a panel starts opening.
// GamePanel lists only B, so A passes there and reports opened at 43 + 18 = 61.
TEST_F(PopupQueueTest, ABlacklistedPopupOpensWhenAnotherPanelStartsOpening) {
  popups->_panelBlackListDictionary.Set("MenuPanel", framework::ListContainer({"A"}));
  popups->_panelBlackListDictionary.Set("GamePanel", framework::ListContainer({"B"}));
  panels->Open("MenuPanel");
  driver->At(5, [this] { popups->Register("A", NavigationType::Queue); });
  driver->At(40, [this] { panels->ChangePanel("GamePanel"); });
  Frames(60);
  // The routine stopped at its first check (frame 6) and restarted with the panel's Opening,
  // which comes one fixed step of real time (two frames) after the menu closed.
  EXPECT_EQ(recorder.events,
            (Events{"panel.Opening:MenuPanel@1", "Incoming@5", "panel.Closing:MenuPanel@40",
                    "panel.Closed:MenuPanel@40", "panel.Opening:GamePanel@42",
                    "popup.Opening:A@43e", "popup.Opened:A@61"}));
}

// The blacklist is checked again for each panel that starts opening, and a new panel that also
// lists the popup keeps it waiting. The entry stays in the list through all these changes and
// opens at the first panel that allows it.
TEST_F(PopupQueueTest, ThePanelThatStartsOpeningMayBlacklistThePopupAgain) {
  popups->_panelBlackListDictionary.Set("MenuPanel", framework::ListContainer({"A"}));
  popups->_panelBlackListDictionary.Set("GamePanel", framework::ListContainer({"A"}));
  panels->Open("MenuPanel");
  popups->Register("A", NavigationType::Queue);
  Frames(5);
  panels->ChangePanel("GamePanel");
  Frames(30);
  EXPECT_EQ(popups->ActiveView(), nullptr);
  EXPECT_EQ(Waiting(), (std::vector<std::string>{"A"}));
  panels->ChangePanel("MenuPanel");
  Frames(30);
  EXPECT_EQ(popups->ActiveView(), nullptr);
  panels->Close();
  panels->Open("GamePanel");  // still blacklisted here
  Frames(5);
  EXPECT_EQ(popups->ActiveView(), nullptr);
  // From here GamePanel no longer holds A back, but the next panel to open is MenuPanel, which
  // still does. A therefore opens only when GamePanel starts opening again.
  popups->_panelBlackListDictionary.Remove("GamePanel");
  panels->ChangePanel("MenuPanel");
  Frames(5);
  EXPECT_EQ(popups->ActiveView(), nullptr);
  panels->Close();
  panels->Open("GamePanel");
  Frames(2);
  EXPECT_EQ(popups->ActiveView(), popupViews["A"]);
}

// The third argument of Params marks a popup as forced. That lifts the panel's blacklist, but two
// popups are still not shown together.
TEST_F(AutoClosingQueueTest, AForceShowPopupPassesTheBlacklistButNotAShownPopup) {
  popups->_panelBlackListDictionary.Set("MenuPanel", framework::ListContainer({"A", "B"}));
  panels->Open("MenuPanel");
  auto forced = Params("A", NavigationType::Queue, true);
  popups->Register(forced);
  // The request is still changed to a Stack entry, since the menu lists A; being forced affects
  // whether it may open, not this change.
  EXPECT_EQ(forced->NavigationType, NavigationType::Stack);
  Frames(2);
  EXPECT_EQ(popups->ActiveView(), popupViews["A"]);

  // Shown: a second forced popup waits for it to close.
  popups->Register(Params("B", NavigationType::Queue, true));
  // Ten frames are fewer than the 18 A needs to open, so the automatic close cannot have happened
  // yet and A must still be on screen.
  Frames(10);
  EXPECT_EQ(popups->ActiveView(), popupViews["A"]);
  RunUntilIdle();
  EXPECT_EQ(OpenedTypes(), (std::vector<std::string>{"A", "B"}));
}

// The opening switch outranks the forced flag. Turning the switch back on is not enough here,
// because the routine has already ended; a new request has to start it again.
TEST_F(AutoClosingQueueTest, AForceShowPopupWaitsWhileShouldOpenPopupIsFalse) {
  popups->_panelBlackListDictionary.Set("MenuPanel", framework::ListContainer({"A"}));
  panels->Open("MenuPanel");
  popups->ShouldOpenPopup = false;
  popups->Register(Params("A", NavigationType::Queue, true));
  Frames(30);
  EXPECT_EQ(popups->ActiveView(), nullptr);
  // The blacklist block stopped the routine; the next request restarts it, and the forced
  // popup at the front opens first.
  popups->ShouldOpenPopup = true;
  auto b = Params("B");
  popups->Register(b);
  // B keeps its Queue type although MenuPanel lists the waiting A, unlike the case where A is not
  // forced. It goes behind A, which gives the opening order A, B.
  EXPECT_EQ(b->NavigationType, NavigationType::Queue);
  RunUntilIdle();
  EXPECT_EQ(OpenedTypes(), (std::vector<std::string>{"A", "B"}));
}

// While the switch is off, each request becomes a Stack entry, so the list builds up newest first:
// A, then B A, then C B A. No blacklist is involved, so the routine keeps polling and resumes
// without a new request.
TEST_F(AutoClosingQueueTest, WithShouldOpenPopupFalseRequestsAccumulateAtTheFront) {
  popups->ShouldOpenPopup = false;
  for (const char* type : {"A", "B", "C"})
    popups->Register(type, NavigationType::Queue);
  EXPECT_EQ(Waiting(), (std::vector<std::string>{"C", "B", "A"}));
  for (const auto& info : popups->WaitStackQueue())
    EXPECT_EQ(info->Params->NavigationType, NavigationType::Stack);
  Frames(60);
  EXPECT_TRUE(recorder.Only("popup.").empty());
  // With N frames run so far, the switch changes in frame N + 5 and C opens at the end of N + 6,
  // the last of the six frames run below.
  driver->At(Frame() + 5, [this] { popups->ShouldOpenPopup = true; });
  Frames(6);
  // Polled at each frame's end: the switch seen at the end of its frame opens C one frame on.
  EXPECT_EQ(Openings(), (Events{"popup.Opening:C@" + std::to_string(Frame()) + "e"}));
  RunUntilIdle();
  EXPECT_EQ(OpenedTypes(), (std::vector<std::string>{"C", "B", "A"}));
}

// A type in the no-duplicate list may be waiting or shown once at a time. The second request is
// dropped whatever its navigation type, with an error and without an Incoming event.
TEST_F(PopupQueueTest, ANoDuplicateTypeRequestedTwiceIsDiscardedWithTheError) {
  popups->_noDuplicateList = framework::ListContainer({"A"});
  engine::LogCapture logs;
  popups->Register("A", NavigationType::Queue);
  popups->Register("A", NavigationType::Stack);
  EXPECT_EQ(Waiting(), (std::vector<std::string>{"A"}));
  // Nothing has run yet: an event raised between calls to Frames carries the number of the next
  // frame, here 1.
  EXPECT_EQ(recorder.events, (Events{"Incoming@1"}));
  EXPECT_EQ(logs.Texts(engine::LogType::Error),
            (std::vector<std::string>{
                "[PopupManager] : Same content with type A exists in queue. Discarding..."}));

  Frames(2);
  ASSERT_EQ(popups->ActiveView(), popupViews["A"]);
  logs.Clear();
  popups->Register("A", NavigationType::Queue);  // shown: still a duplicate
  EXPECT_TRUE(popups->IsQueueStackEmpty());
  EXPECT_EQ(logs.Texts(engine::LogType::Error).size(), 1u);

  popups->Register("B", NavigationType::Queue);  // not in the list
  popups->Register("B", NavigationType::Queue);
  EXPECT_EQ(Waiting(), (std::vector<std::string>{"B", "B"}));
}

TEST_F(PopupQueueTest, ExistsInQueueFindsAnyPositionAndChangesNothing) {
  popups->Open("E");
  popups->Register("A", NavigationType::Queue);
  popups->Register("B", NavigationType::Queue);
  popups->Register("C", NavigationType::Queue);
  // The list is compared with this copy afterwards, so a search that removed or reordered entries
  // while looking would be noticed.
  const auto before = Waiting();
  for (const char* type : {"A", "B", "C"})
    EXPECT_TRUE(popups->ExistsInQueue(type)) << type;
  EXPECT_FALSE(popups->ExistsInQueue("D"));
  EXPECT_FALSE(popups->ExistsInQueue("E"));  // shown, not waiting
  EXPECT_EQ(Waiting(), before);
  popups->EmptyQueue();
  EXPECT_TRUE(popups->IsQueueStackEmpty());
  EXPECT_FALSE(popups->ExistsInQueue("A"));
}

// A restore request goes ahead of existing Stack entries: B and C make C B, and restoring A gives
// A C B. The popup must have been opened before, since its parameters are taken from that earlier
// opening.
TEST_F(AutoClosingQueueTest, RestoreGoesToTheFrontWithTheEarlierParameters) {
  auto first = Params("A");
  bool closedCallback = false;
  first->CloseCallback = [&](bool) { closedCallback = true; };
  popups->Register(first);
  RunUntilIdle();
  // Shows that A has really been opened and closed once before the restore is asked for.
  ASSERT_TRUE(closedCallback);

  popups->Open("E");
  popups->Register("B", NavigationType::Stack);
  popups->Register("C", NavigationType::Stack);
  EXPECT_TRUE(popups->Restore("A", std::string("again")));
  EXPECT_EQ(Waiting(), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_TRUE(popups->WaitStackQueue().PeekStack()->Restore);
  // The same object is expected, not an equal copy, so callbacks set on the first parameters still
  // apply.
  EXPECT_EQ(popups->WaitStackQueue().PeekStack()->Params, first);
  RunUntilIdle();
  EXPECT_EQ(OpenedTypes(), (std::vector<std::string>{"A", "E", "A", "C", "B"}));
  EXPECT_EQ(popupViews["A"]->restoredWith, (std::vector<std::string>{"again"}));
  // When A reopens no other popup is left on screen, so it gets the order of a single popup, 5
  // above the layer's base.
  EXPECT_EQ(first->SortingOrder, PopupLayerOrder + 5);
}

// Without an earlier opening there are no parameters to reopen with. A known popup never opened
// and an unknown name are refused alike: false, the same error, no entry and no Incoming event.
TEST_F(PopupQueueTest, RestoreOfAPopupNeverOpenedIsRefused) {
  engine::LogCapture logs;
  EXPECT_FALSE(popups->Restore("A", std::string("x")));
  EXPECT_FALSE(popups->Restore("Unknown", std::string("x")));
  EXPECT_TRUE(popups->IsQueueStackEmpty());
  EXPECT_TRUE(recorder.events.empty());
  const std::string error =
      "[PopupManager] : ATTEMPTED TO RESTORE A POPUP NEVER OPENED BEFORE! THIS IS NOT ALLOWED!";
  EXPECT_EQ(logs.Texts(engine::LogType::Error), (std::vector<std::string>{error, error}));
}

// Without the panel's animation A would open at frame 6, one after its request. It waits until the
// panel finishes at 20 and opens at the end of 21.
TEST_F(PopupQueueTest, APanelPlayingItsEntranceHoldsThePopupUntilItsAnimationsFinish) {
  auto& animated = AddView<AnimatedPanel>(*panels, "AnimatedPanel");
  panels->Open("AnimatedPanel");
  driver->At(5, [this] { popups->Register("A", NavigationType::Queue); });
  driver->At(20, [&animated] { animated.Finish(); });
  Frames(30);
  EXPECT_EQ(recorder.Only("popup.Opening"), (Events{"popup.Opening:A@21e"}));
  EXPECT_TRUE(animated.AllAnimationsFinished.empty());  // the handler removed itself
}

// A direct Open shows the popup within the call and leaves the waiting list alone: B, requested
// earlier, stays there.
TEST_F(PopupQueueTest, OpenBypassesTheQueueTheBlacklistAndTheNoDuplicateList) {
  popups->_panelBlackListDictionary.Set("MenuPanel", framework::ListContainer({"A"}));
  popups->_noDuplicateList = framework::ListContainer({"A"});
  panels->Open("MenuPanel");
  popups->Register("B", NavigationType::Queue);
  framework::PopupView* view = popups->Open("A", NavigationType::Stack);
  EXPECT_EQ(view, popupViews["A"]);
  EXPECT_EQ(popups->ActiveView(), view);
  EXPECT_EQ(Waiting(), (std::vector<std::string>{"B"}));
  // ActiveParams gives the general parameter type, so the cast is needed to reach the sorting
  // order.
  auto params = std::dynamic_pointer_cast<framework::PopupParams>(popups->ActiveParams());
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(params->SortingOrder, PopupLayerOrder + 5);
  EXPECT_EQ(popups->CurrentOrder(), PopupLayerOrder + 5);
  // There is no e mark, because the opening came from the call itself and not from the queue
  // routine at a frame's end.
  EXPECT_EQ(recorder.Only("popup."), (Events{"popup.Opening:A@1"}));

  engine::LogCapture logs;
  EXPECT_EQ(popups->Open("Unknown"), nullptr);
  EXPECT_TRUE(logs.Contains("Content Definition could NOT be found!"));
}

// Closing and Closed carry the same frame, 31, the one after the 30 already run. The animated
// close would put 11 frames between them.
TEST_F(PopupQueueTest, CloseNowClosesWithoutAnimation) {
  popups->Open("A");
  Frames(30);
  engine::LogCapture logs;
  popups->CloseNow("A");
  EXPECT_EQ(popups->ActiveView(), nullptr);
  EXPECT_FALSE(popupViews["A"]->gameObject().activeSelf());
  EXPECT_EQ(recorder.Only("popup.Clos"), (Events{"popup.Closing:A@31", "popup.Closed:A@31"}));
  // At the manager's threshold (Info) its debug lines stay silent.
  EXPECT_EQ(logs.Texts(),
            (std::vector<std::string>{"[PopupManager] [Close]: Closing active view Now!"}));
}

// Closing by name acts only when that popup is the active one. Otherwise both ways of closing log
// the refusal, raise no event and leave the shown popup alone.
TEST_F(PopupQueueTest, CloseMessagesAndRefusals) {
  engine::LogCapture logs;
  popups->CloseButtonClicked();
  EXPECT_EQ(logs.Texts(engine::LogType::Error),
            (std::vector<std::string>{"[PopupManager] : ActivePopupView is NULL!"}));

  popups->Open("A");
  logs.Clear();
  popups->Close("B");
  popups->CloseNow("B");
  EXPECT_EQ(logs.Texts(), (std::vector<std::string>{"[PopupManager] : Popup is NOT active: B",
                                                    "[PopupManager] : Popup is NOT active: B"}));
  EXPECT_EQ(popups->ActiveView(), popupViews["A"]);
  EXPECT_TRUE(recorder.Only("popup.Clos").empty());

  logs.Clear();
  popups->Close("A");
  EXPECT_EQ(logs.Texts(),
            (std::vector<std::string>{"[PopupManager] [Close]: Closing active view..."}));
  // No frame has run since the close, so the animation cannot have ended and there is no Closed
  // event yet.
  EXPECT_EQ(recorder.Only("popup.Clos"), (Events{"popup.Closing:A@1"}));
}

TEST_F(PopupQueueTest, GetPopupViewAndTransparentBackgroundList) {
  EXPECT_EQ(popups->GetPopupView("B"), popupViews["B"]);
  EXPECT_EQ(popups->GetPopupView("Unknown"), nullptr);
  popups->_popupsWithTransparentBackground = {"C"};
  EXPECT_EQ(popups->PopupsWithTransparentBackground(), (std::vector<std::string>{"C"}));
}

// An open entry carries the parameters it is given. A restore entry is built from a name alone and
// takes the parameters the view holds from its last opening, so they are null for a popup never
// opened and for an unknown name.
TEST_F(PopupQueueTest, ViewInfoEntriesForOpeningAndRestoring) {
  auto params = Params("A");
  const auto open = framework::ViewInfo::CreateOpenInfo(params);
  EXPECT_EQ(open->Params, params);
  EXPECT_FALSE(open->Restore);
  EXPECT_FALSE(open->RestoreArgs.has_value());

  const auto never = framework::ViewInfo::CreateRestoreInfo("A", std::string("x"));
  EXPECT_EQ(never->Params, nullptr);
  EXPECT_TRUE(never->Restore);

  popups->Open("A");
  const auto restore = framework::ViewInfo::CreateRestoreInfo("A", std::string("x"));
  EXPECT_EQ(restore->Params, popupViews["A"]->Params());
  EXPECT_NE(restore->Params, nullptr);
  EXPECT_TRUE(restore->Restore);
  EXPECT_EQ(std::any_cast<std::string>(restore->RestoreArgs), "x");
  EXPECT_EQ(framework::ViewInfo::CreateRestoreInfo("Unknown", {})->Params, nullptr);
}

// The request has started the routine but no frame has run, so the manager is destroyed while the
// routine is pending. It must be gone from the controller at once and must open nothing later.
TEST_F(PopupQueueTest, TheQueueRoutineAndTheRestartEndQuietlyWithTheManager) {
  popups->Register("A", NavigationType::Queue);
  ASSERT_TRUE(framework::CoroutineController::IsCoroutineRunning("PopupManagerOpenFromQueue"));
  engine::Object::DestroyImmediate(&popups->gameObject());
  EXPECT_FALSE(framework::CoroutineController::IsCoroutineRunning("PopupManagerOpenFromQueue"));
  Frames(10);
  EXPECT_TRUE(recorder.Only("popup.").empty());
}

// Here the pending work is the delayed restart, not the routine. It must neither start a routine
// nor report AllPopupsClosed once the manager is gone.
TEST_F(PopupQueueTest, ARestartScheduledByAClosingEndsQuietlyWithTheManager) {
  popups->Open("A");
  popups->CloseNow();  // schedules the restart one fixed step later
  engine::Object::DestroyImmediate(&popups->gameObject());
  Frames(10);
  EXPECT_FALSE(framework::CoroutineController::IsCoroutineRunning("PopupManagerOpenFromQueue"));
  EXPECT_TRUE(recorder.Only("AllPopupsClosed").empty());
}

// A popup manager whose log passes every level, to read its debug lines.
class VerbosePopupManager : public framework::PopupManager {
 public:
  // With the level at None the manager's debug lines pass; the global debug mode must be on as
  // well, which the test sets.
  VerbosePopupManager() { Log.DebugLevel = framework::DebugLevels::None; }
};

using PopupManagerLogTest = EngineTest;

// Builds its own manager and one popup, since it needs the subclass above. The debug mode and the
// navigation state are static, so they are put back at the end; the checks are all EXPECT, so a
// failed one does not skip that.
TEST_F(PopupManagerLogTest, DebugLinesOfTheManagerShowBelowItsThreshold) {
  framework::Nav::ResetStaticState();
  framework::KesLog::IsDebugModeOn = true;
  auto& manager = engine::GameObject::Create("PopupManager").AddComponent<VerbosePopupManager>();
  auto& viewObject = engine::GameObject::Create("A", manager.transform());
  // Starts hidden, because opening the popup is what activates it.
  viewObject.SetActive(false);
  auto& view = viewObject.AddComponent<TestPopup>();
  manager.AddDefinition("A", engine::Ref<framework::ContentBase>(&view));
  Frames(1);

  engine::LogCapture logs;
  manager.Register("A", NavigationType::Queue);
  Frames(30);
  EXPECT_TRUE(logs.Contains("[DEBUG] [PopupManager] : REGISTER POPUP: "));
  logs.Clear();
  manager.Close();
  EXPECT_EQ(logs.Texts(),
            (std::vector<std::string>{"[DEBUG] [PopupManager] : Closing...",
                                      "[PopupManager] [Close]: Closing active view..."}));
  // Lets the 12 frames of closing finish, so the restore meets a popup that is no longer shown.
  Frames(30);
  EXPECT_TRUE(manager.Restore("A", std::string("x")));
  EXPECT_TRUE(logs.Contains("[DEBUG] [PopupManager] : REGISTER POPUP FOR RESTORE: "));
  Frames(30);
  // Cleared so that the next check can compare the complete output of CloseNow and not just search
  // it.
  logs.Clear();
  manager.CloseNow();
  EXPECT_EQ(logs.Texts(),
            (std::vector<std::string>{"[DEBUG] [PopupManager] : Closing Now!",
                                      "[PopupManager] [Close]: Closing active view Now!"}));
  framework::KesLog::IsDebugModeOn = false;
  framework::Nav::ResetStaticState();
}

}  // namespace
}  // namespace sc::test::popupqueue
