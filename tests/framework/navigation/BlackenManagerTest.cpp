/*
 * Checks where the dim background goes and when it shows as popups and overlays open and close,
 * and how HUD elements are lifted onto it. The tests open and close views through the popup and
 * overlay managers; the BlackenManager under test reacts by moving, showing or hiding one shared
 * background object. The tests then read that object's parent, sibling index, active state and
 * colour. The fixture creates no BlackenManager itself, so a test calls CreateManager before it
 * opens its first view.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "framework/navigation/BlackenManager.h"
#include "tests/framework/navigation/NavigationTestScene.h"
#include "tests/support/EngineFixture.h"

namespace {

using framework::BlackenManager;
using framework::NonBlockedObjectInfo;

class PopupA : public framework::PopupView {};
class PopupB : public framework::PopupView {};
class ClearPopup : public framework::PopupView {};
class OverlayA : public framework::OverlayView {};

// The navigation scene with the dim background and a HUD of two coin counters that may be lifted.
class BlackenManagerTest : public sc::test::EngineTest {
 protected:
  BlackenManagerTest() {
    popups._popupsWithTransparentBackground = {"Clear"};
    background.SetActive(false);
    // The channels all differ, so a check on one of them cannot pass by reading another, and 0.7
    // is neither hidden nor fully opaque.
    image.SetColor(engine::Color(0.1f, 0.2f, 0.3f, 0.7f));
    Frames(1);  // the managers' first activation; the first frame of a manual clock lasts no time
  }

  // Creates the manager the way a scene does: fields first, then its creation.
  BlackenManager& CreateManager(std::vector<NonBlockedObjectInfo> nonBlocked = {}) {
    engine::GameObject& object = engine::GameObject::Create("Blacken", scene.root.transform());
    // Inactive while the component is added, so the manager's creation waits for SetActive(true)
    // below. Created at once, it would find no image to take the alpha from and no elements whose
    // parents it could record.
    object.SetActive(false);
    BlackenManager& manager = object.AddComponent<BlackenManager>();
    manager._popupRoot = &popups.transform();
    manager._overlayRoot = &overlays.transform();
    manager._backgroundObject = &background;
    manager._backgroundObjectImage = &image;
    manager._nonBlockedObjects = std::move(nonBlocked);
    object.SetActive(true);
    return manager;
  }

  // Leaves OriginalParent unset: the manager fills it in when it is created.
  static NonBlockedObjectInfo Lifted(engine::GameObject& object, std::vector<std::string> types) {
    NonBlockedObjectInfo info;
    info.Object = &object;
    info.ContentTypes = std::move(types);
    return info;
  }

  engine::Transform* BackgroundParent() const { return background.transform().parent(); }
  int BackgroundIndex() const { return background.transform().GetSiblingIndex(); }
  // Lets open and close animations finish (0.3 s in, 0.2 s out) and the queue move on.
  void Settle() { Frames(30); }

  // Members are initialised in this order and the later ones need the earlier: the views need the
  // scene's managers, the image its background, the HUD children their parent. The order of the
  // children counts too: Title is 0, Coins 1 and Gems 2.
  sc::test::NavigationTestScene scene;
  framework::PopupManager& popups = scene.popups;
  framework::OverlayManager& overlays = scene.overlays;
  PopupA& popupA = scene.AddView<PopupA>(popups, "A");
  PopupB& popupB = scene.AddView<PopupB>(popups, "B");
  ClearPopup& clear = scene.AddView<ClearPopup>(popups, "Clear");
  OverlayA& overlay = scene.AddView<OverlayA>(overlays, "O");
  engine::GameObject& background = engine::GameObject::Create("Background", scene.root.transform());
  engine::Image& image = background.AddComponent<engine::Image>();
  engine::GameObject& hud = engine::GameObject::Create("Hud");
  engine::GameObject& title = engine::GameObject::Create("Title", hud.transform());
  engine::GameObject& coins = engine::GameObject::Create("Coins", hud.transform());
  engine::GameObject& gems = engine::GameObject::Create("Gems", hud.transform());
};

TEST_F(BlackenManagerTest, CreationRecordsTheAlphaAndTheElementsParents) {
  engine::GameObject& loose = engine::GameObject::Create("Loose");
  BlackenManager& manager = CreateManager({Lifted(coins, {"A"}), Lifted(loose, {"A"})});
  EXPECT_FLOAT_EQ(manager.InitialAlphaValue(), 0.7f);
  ASSERT_EQ(manager.NonBlockedObjects().size(), 2u);
  EXPECT_EQ(manager.NonBlockedObjects()[0].OriginalParent.get(), &hud.transform());
  EXPECT_EQ(manager.NonBlockedObjects()[1].OriginalParent.get(), nullptr);
}

TEST_F(BlackenManagerTest, AnOverlayGetsTheBackgroundBehindItUntilItCloses) {
  CreateManager();
  overlays.Open("O");
  EXPECT_TRUE(background.activeSelf());
  EXPECT_EQ(BackgroundParent(), &overlays.transform());
  EXPECT_EQ(BackgroundIndex(), 0);  // behind every overlay view
  Settle();
  overlays.Close();
  Settle();
  EXPECT_FALSE(background.activeSelf());
}

TEST_F(BlackenManagerTest, APopupGetsTheBackgroundFirstUnderThePopupRoot) {
  CreateManager();
  popups.Open("B");
  EXPECT_TRUE(background.activeSelf());
  EXPECT_EQ(BackgroundParent(), &popups.transform());
  EXPECT_EQ(BackgroundIndex(), 0);
  EXPECT_FLOAT_EQ(image.color().a, 0.7f);
}

TEST_F(BlackenManagerTest, ATransparentBackgroundPopupHidesTheDimButKeepsItAndRestoresTheAlpha) {
  CreateManager();
  popups.Open("Clear");
  EXPECT_TRUE(background.activeSelf());  // still there, still catching touches
  EXPECT_EQ(BackgroundParent(), &popups.transform());
  const engine::Color during = image.color();
  // Only the alpha goes to 0. The object stays active, and the other channels must come through
  // both the hiding and the restoring unchanged.
  EXPECT_EQ(during.a, 0.0f);
  EXPECT_FLOAT_EQ(during.r, 0.1f);
  EXPECT_FLOAT_EQ(during.g, 0.2f);
  EXPECT_FLOAT_EQ(during.b, 0.3f);
  Settle();
  popups.Close();
  Settle();
  const engine::Color after = image.color();
  EXPECT_FLOAT_EQ(after.a, 0.7f);
  EXPECT_FLOAT_EQ(after.r, 0.1f);
  EXPECT_FLOAT_EQ(after.b, 0.3f);
}

TEST_F(BlackenManagerTest, APopupOverAnOverlayLeavesTheBackgroundUnderTheOverlayRoot) {
  CreateManager();
  overlays.Open("O");
  Settle();
  // The overlay keeps its claim on the background, so a popup that opens later does not take it.
  popups.Open("A");
  EXPECT_EQ(BackgroundParent(), &overlays.transform());
  EXPECT_TRUE(background.activeSelf());
}

TEST_F(BlackenManagerTest, ClosingTheLastPopupHidesTheBackgroundOnlyWhenAllPopupsAreClosed) {
  CreateManager();
  std::vector<std::string> seen;
  // Subscribed after the manager, so each line shows the state the manager left.
  engine::Subscription closed = popups.Closed.Add([&](const std::string& type) {
    seen.push_back("Closed:" + type + (background.activeSelf() ? ":shown" : ":hidden"));
  });
  engine::Subscription all = popups.AllPopupsClosed.Add([&] {
    seen.push_back(std::string("AllPopupsClosed") +
                   (background.activeSelf() ? ":shown" : ":hidden"));
  });
  popups.Register("A", framework::NavigationType::Queue);
  Settle();
  ASSERT_EQ(popups.ActivePopupView(), &popupA);
  // Drops whatever was noted during the opening, so that only the closing events are compared.
  seen.clear();
  popups.Close();
  Settle();
  EXPECT_EQ(seen, (std::vector<std::string>{"Closed:A:shown", "AllPopupsClosed:hidden"}));
}

TEST_F(BlackenManagerTest, AllPopupsClosedKeepsTheBackgroundWhileAnOverlayIsShown) {
  CreateManager();
  popups.Open("A");
  Settle();
  // The overlay takes the background over from the popup here, so the end of the last popup must
  // not hide it.
  overlays.Open("O");
  Settle();
  popups.Close();
  Settle();
  EXPECT_TRUE(background.activeSelf());
  EXPECT_EQ(BackgroundParent(), &overlays.transform());
}

TEST_F(BlackenManagerTest, ClosingAnOverlayOverAPopupMovesTheBackgroundBackUnderThePopupRoot) {
  CreateManager();
  popups.Open("A");
  Settle();
  overlays.Open("O");
  Settle();
  ASSERT_EQ(BackgroundParent(), &overlays.transform());
  // No popup opens at this point, so the manager has to find the popup that is still shown when
  // the overlay closes.
  overlays.Close();
  Settle();
  EXPECT_TRUE(background.activeSelf());
  EXPECT_EQ(BackgroundParent(), &popups.transform());
  EXPECT_EQ(BackgroundIndex(), 0);
}

TEST_F(BlackenManagerTest, OnlyTheFirstElementListingTheViewIsLifted) {
  // Both elements list "A", but the walk goes in list order and stops at coins.
  CreateManager({Lifted(coins, {"A"}), Lifted(gems, {"A", "B"})});
  popups.Open("A");
  EXPECT_EQ(coins.transform().parent(), &background.transform());
  // Left where it was: after the title, not moved to the front of its parent.
  EXPECT_EQ(gems.transform().parent(), &hud.transform());
  // With Coins lifted out, Hud holds Title at 0 and Gems at 1, so the expected index is 0 + 1.
  EXPECT_EQ(gems.transform().GetSiblingIndex(), title.transform().GetSiblingIndex() + 1);
}

TEST_F(BlackenManagerTest, ALoweredElementGoesBackAsTheFirstChildOfItsParent) {
  CreateManager({Lifted(gems, {"A"})});
  popups.Open("A");
  ASSERT_EQ(gems.transform().parent(), &background.transform());
  Settle();
  popups.Close();
  Settle();
  EXPECT_EQ(gems.transform().parent(), &hud.transform());
  // Gems started at index 2, behind Title and Coins. Lowering puts it at 0, so an element does not
  // get its old place among its siblings back.
  EXPECT_EQ(gems.transform().GetSiblingIndex(), 0);
}

TEST_F(BlackenManagerTest, ElementsBeforeTheLiftedOneAreLoweredAndTheOverlayDecides) {
  // For "O" the walk meets coins first, which lists only "A", and lowers it, then lifts gems. When
  // the overlay closes, "A" decides again: coins is lifted and the walk ends before it gets to
  // gems.
  CreateManager({Lifted(coins, {"A"}), Lifted(gems, {"O"})});
  popups.Open("A");
  Settle();
  ASSERT_EQ(coins.transform().parent(), &background.transform());
  overlays.Open("O");  // the overlay decides over the popup shown under it
  EXPECT_EQ(coins.transform().parent(), &hud.transform());
  EXPECT_EQ(gems.transform().parent(), &background.transform());
  Settle();
  overlays.Close();  // nothing given: the popup still shown decides again
  Settle();
  EXPECT_EQ(coins.transform().parent(), &background.transform());
  // The walk stops at the first lifted element, so the one after it keeps its place.
  EXPECT_EQ(gems.transform().parent(), &background.transform());
}

TEST_F(BlackenManagerTest, ADestroyedManagerNoLongerListens) {
  BlackenManager& manager = CreateManager();
  // Destroy is not immediate, so one frame is run before the views open.
  engine::Object::Destroy(&manager.gameObject());
  Frames(1);
  overlays.Open("O");
  popups.Open("Clear");
  // Had the manager still listened, these openings would have shown the background, and "Clear"
  // would have set the alpha to 0.
  EXPECT_FALSE(background.activeSelf());
  EXPECT_FLOAT_EQ(image.color().a, 0.7f);
}

}  // namespace
