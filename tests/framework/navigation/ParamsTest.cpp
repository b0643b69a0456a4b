/*
 * Pins the value behaviour of the navigation parameter classes: equality, hashing, copying, text
 * form and constructor defaults, along with the enum numbers and content type names. Popup
 * parameters are equal when their content types match, whatever their other fields hold, and the
 * hash follows the same rule. Calling Equals through a ContentParams pointer also demands the same
 * concrete class. No engine or scene is needed, so these are plain tests without a fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/navigation/CommonContentTypes.h"
#include "framework/navigation/LoadingOverlayParams.h"
#include "framework/navigation/LocationType.h"
#include "framework/navigation/NavigationType.h"
#include "framework/navigation/OverlayParams.h"
#include "framework/navigation/PanelParams.h"
#include "framework/navigation/PopupParams.h"

namespace {

using framework::NavigationType;
using framework::PopupParams;

// A popup parameter class of its own: equal content types, another concrete class.
class RewardPopupParams : public PopupParams {
 public:
  using PopupParams::PopupParams;
  int Reward = 0;
};

// A derived panel parameter class, copied whole by CreateShallowCopy.
class LevelPanelParams : public framework::PanelParamsOf<LevelPanelParams> {
 public:
  using PanelParamsOf::PanelParamsOf;
  // Held by value, so a copy gets its own: setting it to 8 in the copy leaves 7 in the original.
  int Level = 0;
  // Copying the object copies this pointer, so original and copy share one int.
  std::shared_ptr<int> Shared;
};

TEST(PopupParamsTest, TypedEqualityComparesContentTypeOnly) {
  struct Case {
    const char* name;
    PopupParams a;
    PopupParams b;
    bool equal;
  };
  // Content types are compared case-sensitively, so "Shop" and "shop" differ. Navigation type and
  // force show differ in two rows that still count as equal.
  const Case cases[] = {
      {"same type", PopupParams("Shop"), PopupParams("Shop"), true},
      {"other type", PopupParams("Shop"), PopupParams("Settings"), false},
      {"navigation differs", PopupParams("Shop", NavigationType::Queue),
       PopupParams("Shop", NavigationType::Stack), true},
      {"force show differs", PopupParams("Shop", NavigationType::Queue, true),
       PopupParams("Shop", NavigationType::Queue, false), true},
      {"case differs", PopupParams("Shop"), PopupParams("shop"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pair is tried in both directions because equality has to be symmetric; operator== must
    // agree with Equals.
    EXPECT_EQ(c.a.Equals(&c.b), c.equal);
    EXPECT_EQ(c.b.Equals(&c.a), c.equal);
    EXPECT_EQ(c.a == c.b, c.equal);
  }
}

TEST(PopupParamsTest, SameObjectAndNull) {
  PopupParams a("Shop");
  EXPECT_TRUE(a.Equals(&a));
  // The casts choose between the two Equals overloads, since a bare nullptr would fit both.
  EXPECT_FALSE(a.Equals(static_cast<const PopupParams*>(nullptr)));
  EXPECT_FALSE(a.Equals(static_cast<const framework::ContentParams*>(nullptr)));
}

TEST(PopupParamsTest, UntypedEqualityAlsoNeedsTheSameClass) {
  const PopupParams plain("Shop");
  const RewardPopupParams reward("Shop");
  const framework::ContentParams content("Shop");
  // The overload is picked by the static type of the pointer, so the cast is what selects the
  // untyped comparison here. The check on content needs no cast because it is already a
  // ContentParams.
  EXPECT_TRUE(plain.Equals(static_cast<const framework::ContentParams*>(&plain)));
  EXPECT_FALSE(plain.Equals(static_cast<const framework::ContentParams*>(&reward)));
  EXPECT_FALSE(plain.Equals(&content));
  // The typed comparison ignores the concrete class.
  EXPECT_TRUE(plain.Equals(static_cast<const PopupParams*>(&reward)));
  const RewardPopupParams otherReward("Shop");
  EXPECT_TRUE(reward.Equals(static_cast<const framework::ContentParams*>(&otherReward)));
}

TEST(PopupParamsTest, HashIsTheContentTypeHash) {
  const PopupParams a("Shop", NavigationType::Stack, true);
  // Equal objects must hash alike or hashed containers break. This one differs from
  // PopupParams("Shop") in two fields but is equal to it, so only the content type may enter the
  // hash.
  EXPECT_EQ(a.GetHashCode(), std::hash<std::string>{}("Shop"));
  EXPECT_EQ(std::hash<PopupParams>{}(a), std::hash<PopupParams>{}(PopupParams("Shop")));
}

TEST(PopupParamsTest, ConstructorStoresWhatItTakes) {
  const PopupParams p("Shop", NavigationType::Stack, true, false);
  EXPECT_EQ(p.ContentType, "Shop");
  EXPECT_EQ(p.NavigationType, NavigationType::Stack);
  EXPECT_TRUE(p.ForceShow);
  EXPECT_EQ(p.SortingOrder, 0);
  const PopupParams defaults("Shop");
  EXPECT_EQ(defaults.NavigationType, NavigationType::Queue);
  EXPECT_FALSE(defaults.ForceShow);
  // A callback that was never set tests as false, so it can be checked before it is called.
  EXPECT_FALSE(defaults.OpenCallback);
  EXPECT_FALSE(defaults.CloseCallback);
}

TEST(PopupParamsTest, TextFormNamesTheFields) {
  EXPECT_EQ(PopupParams("Shop", NavigationType::Stack, true).ToString(),
            "PopupParams(ContentType=Shop, NavigationType=Stack, ForceShow=true)");
}

TEST(OverlayParamsTest, LoadingOverlayParams) {
  // The constructor's one argument drives AnimationEnabled alone; the content type and the other
  // two switches must come out the same in both passes.
  for (bool animated : {true, false}) {
    SCOPED_TRACE(animated);
    const framework::LoadingOverlayParams p(animated);
    EXPECT_EQ(p.ContentType, "LoadingOverlay");
    EXPECT_EQ(p.ContentType, framework::CommonContentTypes::LoadingOverlay);
    EXPECT_TRUE(p.ShowBackgroundImage);
    EXPECT_FALSE(p.IgnoreCloseButton);
    EXPECT_EQ(p.AnimationEnabled, animated);
  }
}

TEST(OverlayParamsTest, ConstructorStoresTheSwitches) {
  // The switches are positional and all bool, so a mixed-up order still compiles: ignore close
  // button, show background image, animation enabled.
  const framework::OverlayParams p("Plates", true, false, false);
  EXPECT_EQ(p.ContentType, "Plates");
  EXPECT_TRUE(p.IgnoreCloseButton);
  EXPECT_FALSE(p.ShowBackgroundImage);
  EXPECT_FALSE(p.AnimationEnabled);
}

TEST(PanelParamsTest, ShallowCopyIsEqualButDistinct) {
  auto original = std::make_shared<framework::PanelParams>("MainMenuPanel");
  int opened = 0;
  // The lambda refers to the local counter, so calling it through the copy raises the same counter
  // from 0 to 1 and shows that the callback was copied.
  original->OpenCallback = [&opened] { ++opened; };
  auto copy = original->CreateShallowCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), original.get());
  EXPECT_EQ(copy->ContentType, "MainMenuPanel");
  ASSERT_TRUE(copy->OpenCallback);
  copy->OpenCallback();
  EXPECT_EQ(opened, 1);
  // Changing the copy's content type must not reach the original, which owns its own string.
  copy->ContentType = "InGamePanel";
  EXPECT_EQ(original->ContentType, "MainMenuPanel");
}

TEST(PanelParamsTest, ShallowCopyKeepsTheDerivedClassAndSharesReferences) {
  auto original = std::make_shared<LevelPanelParams>("InGamePanel");
  original->Level = 7;
  original->Shared = std::make_shared<int>(3);
  // The copy comes back through the base class pointer. The cast below succeeds only if the copy
  // was made as a LevelPanelParams, not cut down to PanelParams.
  std::shared_ptr<framework::PanelParams> copy = original->CreateShallowCopy();
  auto* typed = dynamic_cast<LevelPanelParams*>(copy.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->Level, 7);
  EXPECT_EQ(typed->ContentType, "InGamePanel");
  EXPECT_EQ(typed->Shared.get(), original->Shared.get());
  typed->Level = 8;
  EXPECT_EQ(original->Level, 7);
}

TEST(NavigationVocabularyTest, EnumValuesAndContentTypes) {
  // The numeric values are fixed here, so reordering or inserting enumerators makes this test
  // fail.
  EXPECT_EQ(int(NavigationType::Queue), 0);
  EXPECT_EQ(int(NavigationType::Stack), 1);
  EXPECT_EQ(int(framework::LocationType::Bottom), 0);
  EXPECT_EQ(int(framework::LocationType::Left), 1);
  EXPECT_EQ(int(framework::LocationType::Top), 2);
  EXPECT_EQ(int(framework::LocationType::Right), 3);
  using framework::CommonContentTypes;
  // EXPECT_STREQ compares the characters; comparing the constants directly would compare
  // addresses.
  EXPECT_STREQ(CommonContentTypes::MainMenuPanel, "MainMenuPanel");
  EXPECT_STREQ(CommonContentTypes::UpdateRequiredPopup, "UpdateRequiredPopup");
  EXPECT_STREQ(CommonContentTypes::NoInternetOverlay, "NoInternetOverlay");
  EXPECT_STREQ(CommonContentTypes::IDFAAuthorizationOverlay, "IDFAAuthorizationOverlay");
}

}  // namespace
