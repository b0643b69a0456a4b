/*
 * Checks how a popup that loads its content asynchronously behaves in the popup queue: its
 * parameters, wait limit, loading overlay and closing. The fixture adds one such view, "Async", to
 * the harness's popup manager; the tests set how long its content takes, register it and step
 * frames. The recorder notes events as name@frame, so many checks compare a whole timeline and
 * fail on a changed order or an extra event too. Expected frame numbers follow from 60 frames per
 * second.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "engine/time/DateTime.h"
#include "engine/ui/Button.h"
#include "framework/navigation/AsyncPopupParams.h"
#include "framework/runtime/CoroutineController.h"
#include "tests/framework/navigation/PopupQueueHarness.h"

namespace sc::test::popupqueue {
namespace {

using framework::AsyncPopupParams;
using framework::NavigationType;
using Events = std::vector<std::string>;

TEST(AsyncPopupParamsTest, ConstructorsFillTheLoadingOverlayAndCopyOnlyTheNavigationFields) {
  const AsyncPopupParams defaults("Shop", 5, true, "", NavigationType::Stack, nullptr, true);
  EXPECT_EQ(defaults.ContentType, "Shop");
  EXPECT_EQ(defaults.WaitTimeInSeconds, 5);
  EXPECT_TRUE(defaults.ShowLoadingOverlay);
  EXPECT_EQ(defaults.LoadingOverlayContentType, "LoadingOverlay");
  EXPECT_EQ(defaults.NavigationType, NavigationType::Stack);
  EXPECT_TRUE(defaults.ForceShow);

  bool animationUsed = false;
  const AsyncPopupParams custom(
      "Shop", -1, false, "Spinner", NavigationType::Queue,
      [&](engine::GameObject&, std::function<void()>) { animationUsed = true; }, false);
  EXPECT_EQ(custom.LoadingOverlayContentType, "Spinner");
  EXPECT_FALSE(custom.ShowLoadingOverlay);
  EXPECT_FALSE(animationUsed);

  // The source gets callbacks and a sorting order of 99 so that the checks below can tell a
  // dropped field from a copied one. With defaults on both sides they would pass either way.
  framework::PopupParams plain("Shop", NavigationType::Stack, true);
  plain.CloseCallback = [](bool) {};
  plain.OpenCallback = [] {};
  plain.SortingOrder = 99;
  const AsyncPopupParams copy(plain, 3);
  EXPECT_EQ(copy.ContentType, "Shop");
  EXPECT_EQ(copy.NavigationType, NavigationType::Stack);
  EXPECT_TRUE(copy.ForceShow);
  EXPECT_EQ(copy.WaitTimeInSeconds, 3);
  EXPECT_TRUE(copy.ShowLoadingOverlay);
  EXPECT_EQ(copy.LoadingOverlayContentType, "LoadingOverlay");
  EXPECT_FALSE(copy.CloseCallback);
  EXPECT_FALSE(copy.OpenCallback);
  EXPECT_EQ(copy.SortingOrder, 0);
}

class AsyncPopupTest : public PopupQueueTestBase {
 protected:
  AsyncPopupTest() {
    async = &AddView<TestAsyncPopup>(*popups, "Async");
    // Kept apart from the manager's popup.Opening, which comes when loading starts. The view's own
    // Opening comes only once the content is ready: frame 63 against frame 2 in the ready-in-time
    // test.
    _viewOpening = async->Opening.Add([this] { recorder.Add("view.Opening"); });
  }
  std::shared_ptr<AsyncPopupParams> AsyncParams(int waitTimeInSeconds) {
    return std::make_shared<AsyncPopupParams>("Async", waitTimeInSeconds);
  }
  // Adds a close button under `view` that starts hidden.
  engine::Button& AddCloseButton(framework::PopupView& view) {
    auto& object = engine::GameObject::Create("CloseButton", view.transform());
    auto& button = object.AddComponent<engine::Button>();
    object.SetActive(false);
    view.CloseButton = &button;
    return button;
  }

  TestAsyncPopup* async = nullptr;

 private:
  engine::Subscription _viewOpening;
};

TEST_F(AsyncPopupTest, ContentSlowerThanTheLimitClosesTheHiddenPopupAndTheQueueMovesOn) {
  async->contentSeconds = 7;
  engine::LogCapture logs;
  popups->Register(AsyncParams(5));
  popups->Register("A", NavigationType::Queue);
  Frames(4);
  ASSERT_EQ(popups->ActiveView(), async);
  // 3 * 1000 / 60 is 50 ms, three frames at 60 per second, taken back from the clock to reach the
  // opening. The deadline lies 5000 ms after that, with 1 ms allowed because a frame is not a
  // whole number of milliseconds.
  const int64_t openedAtMilliseconds = clock().UtcNowMilliseconds() - 3 * 1000 / 60;
  EXPECT_NEAR(double(async->ToBeClosedAt().ToUnixTimeMilliseconds()),
              double(openedAtMilliseconds + 5000), 1.0);
  // Covers the timeout at frame 303, the closing animation and A's opening, which ends at frame
  // 335. The expected list has no view.Opening and no popup.Closing for Async: it was never shown,
  // and a close by timeout is reported by popup.Closed alone.
  Frames(400);

  // Opened at the end of frame 2; the timer checks in frames 3, 9, 15...: the first check past
  // the deadline (1/60 s + 5 s) is frame 303, 5.017 s after the opening.
  EXPECT_EQ(recorder.events,
            (Events{"Incoming@1", "Incoming@1", "popup.Opening:Async@2e",
                    "overlay.Opening:LoadingOverlay@2e", "overlay.Opened:LoadingOverlay@2e",
                    "overlay.Closing:LoadingOverlay@303", "overlay.Closed:LoadingOverlay@303",
                    "popup.Closed:Async@314", "popup.Opening:A@317e", "popup.Opened:A@335"}));
  EXPECT_TRUE(logs.Contains("[AsyncPopupView] : Waiting timer has finished. Closing popup!"));
  EXPECT_EQ(async->contentSteps, 1);  // stopped before its end
  EXPECT_FALSE(async->gameObject().activeSelf());
  EXPECT_FALSE(async->ContentInitialized());
}

TEST_F(AsyncPopupTest, ContentReadyInTimeClosesTheOverlayThenShowsThePopup) {
  // One second is 60 frames, so content begun in frame 3 ends in frame 63. In that frame the
  // overlay closes first and then the view raises Opening; the opening animation lasts until frame
  // 80.
  async->contentSeconds = 1;
  engine::LogCapture logs;
  popups->Register(AsyncParams(5));
  Frames(400);
  // The content's first step is frame 3 (keyed routines start a frame late); 1 s later it ends.
  EXPECT_EQ(
      recorder.events,
      (Events{"Incoming@1", "popup.Opening:Async@2e", "overlay.Opening:LoadingOverlay@2e",
              "overlay.Opened:LoadingOverlay@2e", "overlay.Closing:LoadingOverlay@63",
              "overlay.Closed:LoadingOverlay@63", "view.Opening@63", "popup.Opened:Async@80"}));
  EXPECT_FALSE(logs.Contains("Waiting timer has finished"));
  EXPECT_EQ(async->contentSteps, 2);
  EXPECT_TRUE(async->ContentInitialized());
  EXPECT_TRUE(async->PopupOpened());
  EXPECT_EQ(async->conditionsCalledWithAsyncParams, (std::vector<bool>{true}));
}

TEST_F(AsyncPopupTest, PlainParametersMeanNoLimitTheLoadingOverlayAndNoCallbacks) {
  async->contentSeconds = 30;
  auto plain = Params("Async");
  int callbacks = 0;
  plain->OpenCallback = [&] { ++callbacks; };
  plain->CloseCallback = [&](bool) { ++callbacks; };
  popups->Register(plain);
  Frames(3);
  ASSERT_NE(async->Parameters(), nullptr);
  // The view holds parameters of its own, built from the plain ones, not the registered object.
  // The callbacks are left out on the way, which is why their count is still 0 at the end.
  EXPECT_NE(async->Parameters(), plain.get());
  EXPECT_EQ(async->Parameters()->WaitTimeInSeconds, -1);
  EXPECT_EQ(async->ToBeClosedAt(), engine::DateTime::MaxValue());
  EXPECT_EQ(overlays->ActiveView()->ContentType, "LoadingOverlay");
  EXPECT_EQ(async->conditionsCalledWithAsyncParams, (std::vector<bool>{false}));

  // 30 s of content is 1800 frames; the 30 extra cover the opening animation that follows it.
  Frames(60 * 30 + 30);
  EXPECT_TRUE(async->PopupOpened());
  popups->Close();
  Frames(30);
  // Close() was called 30 frames ago, and the 0.2 s closing animation takes 12 frames from there.
  EXPECT_EQ(recorder.Only("popup.Closed"),
            (Events{"popup.Closed:Async@" + std::to_string(Frame() - 30 + 12)}));
  EXPECT_EQ(callbacks, 0);
}

TEST_F(AsyncPopupTest, RefusedConditionsCloseTheHiddenPopupWithoutAnOverlay) {
  // Refused conditions end the opening before loading begins: no overlay event appears and the
  // content takes no step. The hidden popup still spends its 12 closing frames, 2 to 14, before
  // "A" opens.
  async->conditions = false;
  popups->Register(AsyncParams(5));
  popups->Register("A", NavigationType::Queue);
  Frames(40);
  EXPECT_EQ(recorder.events,
            (Events{"Incoming@1", "Incoming@1", "popup.Opening:Async@2e", "popup.Closed:Async@14",
                    "popup.Opening:A@17e", "popup.Opened:A@35"}));
  EXPECT_EQ(async->contentSteps, 0);
}

TEST_F(AsyncPopupTest, ClosingDuringTheLoadingStopsTheContentAndClosesTheOverlay) {
  async->contentSeconds = 7;
  popups->Register(AsyncParams(-1));
  // Runs inside frame 10, when the content has taken its first step but not its second. With no
  // time limit, only this call can end the loading. The 600 frames go past the content's 7 s, so a
  // routine left running would raise contentSteps to 2.
  driver->At(10, [this] { popups->Close(); });
  Frames(600);
  EXPECT_EQ(recorder.events,
            (Events{"Incoming@1", "popup.Opening:Async@2e", "overlay.Opening:LoadingOverlay@2e",
                    "overlay.Opened:LoadingOverlay@2e", "popup.Closing:Async@10",
                    "overlay.Closing:LoadingOverlay@10", "overlay.Closed:LoadingOverlay@10",
                    "popup.Closed:Async@21", "AllPopupsClosed@24e"}));
  EXPECT_EQ(async->contentSteps, 1);
}

TEST_F(AsyncPopupTest, DestroyingTheLoadingPopupStopsItsRoutines) {
  async->contentSeconds = 2;
  // At frame 5 both the 1 s limit and the 2 s content still lie ahead, so both routines are
  // running when the view is destroyed.
  popups->Register(AsyncParams(1));
  Frames(5);
  ASSERT_TRUE(framework::CoroutineController::IsCoroutineRunning("AsyncPopupViewWaitTimer"));
  ASSERT_TRUE(
      framework::CoroutineController::IsCoroutineRunning("TestAsyncPopupInitializeContent"));
  engine::Object::DestroyImmediate(&async->gameObject());
  EXPECT_FALSE(framework::CoroutineController::IsCoroutineRunning("AsyncPopupViewWaitTimer"));
  EXPECT_FALSE(
      framework::CoroutineController::IsCoroutineRunning("TestAsyncPopupInitializeContent"));
  Frames(200);  // past the limit and the content's end: nothing runs on the freed view
  EXPECT_EQ(overlays->ActiveView()->ContentType, "LoadingOverlay");
}

TEST_F(AsyncPopupTest, TheCloseButtonDoesNothingDuringTheOpeningAnimation) {
  auto& asyncButton = AddCloseButton(*async);
  auto& plainButton = AddCloseButton(*popupViews["A"]);
  async->contentSeconds = 0.5f;
  popups->Register(AsyncParams(5));
  // Content ends in frame 33; the opening animation runs until frame 50.
  Frames(40);
  ASSERT_TRUE(async->gameObject().activeSelf());
  ASSERT_FALSE(async->PopupOpened());
  asyncButton.gameObject().SetActive(true);  // a popup that shows its button early
  // Both ways in are tried, through the manager and on the view itself. Neither may start a close
  // before the popup has opened.
  popups->CloseButtonClicked();
  async->CloseButtonClicked();
  Frames(1);
  EXPECT_TRUE(recorder.Only("popup.Clos").empty());

  Frames(20);
  ASSERT_TRUE(async->PopupOpened());
  EXPECT_TRUE(asyncButton.gameObject().activeSelf());
  EXPECT_TRUE(asyncButton.Press());
  EXPECT_EQ(recorder.Only("popup.Closing"),
            (Events{"popup.Closing:Async@" + std::to_string(Frame())}));
  RunUntilIdle();

  // The same press on a plain popup during its animation closes it.
  popups->Register("A", NavigationType::Queue);
  // An opening animation takes about 18 frames, so after 10 "A" is still opening. Ignoring the
  // button until then is particular to the asynchronous view: here the close starts at once.
  Frames(10);
  ASSERT_EQ(popups->ActiveView(), popupViews["A"]);
  plainButton.gameObject().SetActive(true);
  popups->CloseButtonClicked();
  EXPECT_EQ(recorder.Only("popup.Closing:A@").size(), 1u);
}

}  // namespace
}  // namespace sc::test::popupqueue
