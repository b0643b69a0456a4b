// The UI components are registered and carry their authored fields through Instantiate.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestKit.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::Vector2;

class UiFieldsTest : public EngineTest {};

TEST_F(UiFieldsTest, ComponentsAreRegisteredByName) {
  // These strings are the keys for creating components by name, and each created object must
  // report the same name back, so the registered key and TypeName have to be changed together.
  for (const char* name :
       {"RectTransform", "Canvas", "Image", "Text", "Button", "Slider", "Mask"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(engine::ComponentRegistry::Contains(name));
    auto made = engine::ComponentRegistry::Create(name);
    // ASSERT rather than EXPECT, because the next line dereferences the pointer.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->TypeName(), name);
  }
}

// Builds a panel with an image, a mask, a label and a slider under a canvas, clones the canvas and
// reads the settings back from the clone. A new authored field that is left out of copying would
// show up here only if it is both set and checked in this test.
TEST_F(UiFieldsTest, InstantiateCopiesLayoutAndControls) {
  engine::GameObject& canvas = MakeCanvas("Canvas", 4);
  engine::GameObject& panel = MakeRect("Panel", canvas.transform(), {10, 20}, {300, 120});
  auto& rect = *panel.GetComponent<engine::RectTransform>();
  rect.SetAnchors({0, 0.5f}, {1, 0.5f});
  rect.SetPivot({0, 1});
  engine::Image& image = panel.AddComponent<engine::Image>();
  image.SetSprite("UI/Frame");
  image.SetColor({0.1f, 0.2f, 0.3f, 0.4f});
  image.SetType(engine::Image::Type::Filled);
  image.SetFillMethod(engine::Image::FillMethod::Horizontal);
  image.SetFillAmount(0.25f);
  image.SetRaycastTarget(false);
  panel.AddComponent<engine::Mask>().SetShowMaskGraphic(false);
  // Order matters: the label is the panel's first child and the slider its second, and the copies
  // are looked up by these indices.
  engine::Text& text = MakeRect("Label", panel.transform()).AddComponent<engine::Text>();
  text.SetText("<b>LEVEL</b> 3");
  text.SetFontSize(48);
  text.SetAlignment(engine::TextAnchor::MiddleCenter);
  engine::GameObject& sliderObject = MakeRect("Slider", panel.transform(), {0, -40}, {200, 20});
  engine::Slider& slider = sliderObject.AddComponent<engine::Slider>();
  engine::GameObject& fill = MakeRect("Fill", sliderObject.transform());
  // The range goes in before the value, so that 1 is already a valid value when it is set.
  slider.SetMinValue(-1);
  slider.SetMaxValue(1);
  slider.SetWholeNumbers(true);
  slider.SetValue(1);
  // A reference to another object inside the tree being copied, unlike the plain values around it;
  // copying the pointer as it stands would leave the clone driving the original's fill.
  slider.SetFillRect(fill.GetComponent<engine::RectTransform>());
  slider.SetInteractable(false);

  // Cloning the root brings the whole tree along, so everything below is reached from this one
  // copy.
  engine::GameObject& copy = engine::Object::Instantiate(canvas);
  EXPECT_EQ(copy.GetComponent<engine::Canvas>()->sortingOrder(), 4);
  engine::GameObject& panelCopy = copy.transform().GetChild(0).gameObject();
  const auto& rectCopy = *panelCopy.GetComponent<engine::RectTransform>();
  EXPECT_EQ(rectCopy.anchorMin(), Vector2(0, 0.5f));
  EXPECT_EQ(rectCopy.pivot(), Vector2(0, 1));
  // Size and position are compared with the source's present values, not with the numbers given to
  // MakeRect, because anchors and pivot were changed after that.
  EXPECT_EQ(rectCopy.sizeDelta(), rect.sizeDelta());
  EXPECT_EQ(rectCopy.anchoredPosition(), rect.anchoredPosition());
  const engine::Image& imageCopy = *panelCopy.GetComponent<engine::Image>();
  EXPECT_EQ(imageCopy.sprite(), "UI/Frame");
  EXPECT_EQ(imageCopy.color(), image.color());
  EXPECT_EQ(imageCopy.type(), engine::Image::Type::Filled);
  EXPECT_EQ(imageCopy.fillMethod(), engine::Image::FillMethod::Horizontal);
  EXPECT_EQ(imageCopy.fillAmount(), 0.25f);
  EXPECT_FALSE(imageCopy.raycastTarget());
  EXPECT_FALSE(panelCopy.GetComponent<engine::Mask>()->showMaskGraphic());
  engine::Text& textCopy =
      *panelCopy.transform().GetChild(0).gameObject().GetComponent<engine::Text>();
  EXPECT_EQ(textCopy.text(), "<b>LEVEL</b> 3");
  EXPECT_EQ(textCopy.alignment(), engine::TextAnchor::MiddleCenter);
  // The width depends on string, tags and font size together, so this also covers the font size,
  // which is not compared by itself.
  EXPECT_EQ(textCopy.preferredWidth(), text.preferredWidth());
  engine::GameObject& sliderCopyObject = panelCopy.transform().GetChild(1).gameObject();
  const engine::Slider& sliderCopy = *sliderCopyObject.GetComponent<engine::Slider>();
  EXPECT_EQ(sliderCopy.value(), 1);
  EXPECT_EQ(sliderCopy.minValue(), -1);
  EXPECT_TRUE(sliderCopy.wholeNumbers());
  EXPECT_FALSE(sliderCopy.interactable());
  // The fill reference points into the copy, not back at the original.
  EXPECT_EQ(
      sliderCopy.fillRect(),
      sliderCopyObject.transform().GetChild(0).gameObject().GetComponent<engine::RectTransform>());
}

}  // namespace
}  // namespace sc::test
