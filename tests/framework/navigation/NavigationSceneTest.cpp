/*
 * Runs the navigation demo scene from loading to the last closing and compares the events with an
 * exact timeline. A driver carries out actions at given frames, and a recorder notes every event
 * with the frame it came in. Panel, overlay and popups are requested in the same frame: the first
 * two open at once, while the popups go through a queue and are shown one after another. The frame
 * numbers depend on the animation lengths and on the delay between popups, so a change to either
 * moves the expected list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/log/LogCapture.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneLoader.h"
#include "engine/ui/Button.h"
#include "tests/framework/navigation/PopupQueueHarness.h"

namespace sc::test::popupqueue {
namespace {

// The demo scene's popups: plain popups with the base behaviour.
class DemoPopup : public framework::PopupView {};
// Components are made by type name, so this type has to be registered before a scene that uses it
// is loaded.
SC_REGISTER_COMPONENT(DemoPopup);

using framework::NavigationType;
using Events = std::vector<std::string>;

class NavigationSceneTest : public EngineTest {
 protected:
  // Clears the cached managers before the scene is loaded, and turns logging on because the test
  // compares an error text.
  NavigationSceneTest() {
    framework::Nav::ResetStaticState();
    framework::KesLog::IsDebugModeOn = true;
  }
  // Sets the switch to off, whatever it was before, and clears the cache so that no later test
  // looks up this scene's managers.
  ~NavigationSceneTest() override {
    framework::KesLog::IsDebugModeOn = false;
    framework::Nav::ResetStaticState();
  }
  Recorder recorder{engine()};
};

TEST_F(NavigationSceneTest, RequestsMadeInOneFrameOpenAnimateCloseAndHandOver) {
  const auto roots = engine::SceneLoader::Load("Scenes/NavigationDemo");
  ASSERT_TRUE(roots) << engine::Resources::lastError();
  auto& driver = engine::GameObject::Create("Driver").AddComponent<Driver>();
  Frames(1);  // first activation: type tables and the popup layer's sorting order

  framework::PanelManager* panels = framework::Nav::Panel();
  framework::PopupManager* popups = framework::Nav::Popup();
  framework::OverlayManager* overlays = framework::Nav::Overlay();
  ASSERT_TRUE(panels && popups && overlays);
  auto* root = roots->front()->GetComponent<framework::Nav>();
  ASSERT_NE(root, nullptr);
  // The references stored in the scene and the managers found by searching must be the same
  // objects, or Nav's users and the scene would drive different ones.
  EXPECT_EQ(root->PanelManager.get(), panels);
  EXPECT_EQ(root->PopupManager.get(), popups);
  EXPECT_EQ(root->OverlayManager.get(), overlays);
  // The sorting order is known only after the first activation. The popup opened later is expected
  // to carry the same value.
  EXPECT_EQ(popups->CurrentOrder(), 15);
  EXPECT_EQ(popups->PopupsWithTransparentBackground(), (std::vector<std::string>{"SettingsPopup"}));
  ASSERT_TRUE(popups->_panelBlackListDictionary.ContainsKey("GamePanel"));
  EXPECT_EQ(popups->_panelBlackListDictionary.At("GamePanel").List,
            (std::vector<std::string>{"SettingsPopup"}));

  framework::PopupView* reward = popups->GetPopupView("RewardPopup");
  framework::PopupView* settings = popups->GetPopupView("SettingsPopup");
  ASSERT_TRUE(reward && settings);
  ASSERT_TRUE(reward->CloseButton);
  // Without a close button this popup has to be closed through the manager, as is done at frame
  // 70.
  EXPECT_EQ(settings->CloseButton.get(), nullptr);

  recorder.Watch("panel", *panels);
  recorder.Watch("popup", *popups);
  recorder.Watch("overlay", *overlays);
  recorder.WatchQueue(*popups);
  // Captured only from here on, so the error list at the end is about the requests and not the
  // loading.
  engine::LogCapture logs;

  // Three popups are requested but only two are accepted, hence two Incoming lines; the repeated
  // RewardPopup is discarded with an error. The first popup opens at the end of frame 4, not
  // within the request.
  driver.At(3, [&] {
    panels->Open("MainMenuPanel");
    popups->Register("RewardPopup", NavigationType::Queue);
    popups->Register("SettingsPopup", NavigationType::Queue);
    popups->Register("RewardPopup", NavigationType::Queue);  // no duplicates of it
    overlays->Open("LoadingOverlay");
  });
  bool scaledUp = false;
  bool buttonShown = false;
  // The popup reports opened at frame 22, so by frame 30 it should be at full scale with its
  // button visible. Both facts are noted here because the closing undoes them before the run ends.
  driver.At(30, [&] {
    scaledUp = reward->transform().localScale() == engine::Vector3(1, 1, 1);
    buttonShown = reward->CloseButton->gameObject().activeSelf();
    reward->CloseButton->Press();
  });
  driver.At(70, [&] { popups->Close("SettingsPopup"); });
  driver.At(90, [&] { overlays->Close(); });
  // A run of 120 frames covers the last event at frame 101. For RewardPopup, opening at the end of
  // frame 4 plus 18 frames gives 22; closing covers frames 30 to 41, which is 12 frames; three
  // more give 44 for the next popup.
  Frames(120);

  // Each popup: opening at a frame's end, 18 frames of opening and 12 of closing animation; the
  // next one opens three frames after the last closed (one fixed step of real time, then the
  // queue routine's frame).
  EXPECT_EQ(recorder.events,
            (Events{"panel.Opening:MainMenuPanel@3", "Incoming@3", "Incoming@3",
                    "overlay.Opening:LoadingOverlay@3", "popup.Opening:RewardPopup@4e",
                    "overlay.Opened:LoadingOverlay@20", "popup.Opened:RewardPopup@22",
                    "popup.Closing:RewardPopup@30", "popup.Closed:RewardPopup@41",
                    "popup.Opening:SettingsPopup@44e", "popup.Opened:SettingsPopup@62",
                    "popup.Closing:SettingsPopup@70", "popup.Closed:SettingsPopup@81",
                    "AllPopupsClosed@84e", "overlay.Closing:LoadingOverlay@90",
                    "overlay.Closed:LoadingOverlay@101"}));
  EXPECT_TRUE(scaledUp);
  EXPECT_TRUE(buttonShown);
  // A closed popup is left as an opening needs to find it: button hidden, scale back at 0.3 and
  // object inactive.
  EXPECT_FALSE(reward->CloseButton->gameObject().activeSelf());
  EXPECT_EQ(reward->transform().localScale(), engine::Vector3(0.3f, 0.3f, 0.3f));
  EXPECT_FALSE(reward->gameObject().activeSelf());
  // The view still holds its parameters after closing, so the order it was shown with can be read
  // here.
  auto params = std::dynamic_pointer_cast<framework::PopupParams>(settings->Params());
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(params->SortingOrder, 15);
  EXPECT_EQ(logs.Texts(engine::LogType::Error),
            (std::vector<std::string>{
                "[PopupManager] : Same content with type RewardPopup exists in queue. "
                "Discarding..."}));
}

}  // namespace
}  // namespace sc::test::popupqueue
