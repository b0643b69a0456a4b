// UI shortcuts: graphic colour and alpha, image fill, anchored position.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace {

using engine::Color;
using engine::Ease;
using engine::GameObject;
using engine::Vector2;
using sc::test::TweenTest;

class UiTweensTest : public TweenTest {
 protected:
  GameObject& object = GameObject::Create("element");
  engine::Image& image = object.AddComponent<engine::Image>();
};

TEST_F(UiTweensTest, ColorAndFadeOfAnImage) {
  image.SetColor(Color(1, 0, 0, 1));
  engine::DOColor(image, Color(0, 0, 1, 0.5f), 1).SetEase(Ease::Linear);
  Seconds(0.5);
  EXPECT_NEAR(image.color().r, 0.5f, 1e-4f);
  EXPECT_NEAR(image.color().b, 0.5f, 1e-4f);
  EXPECT_NEAR(image.color().a, 0.75f, 1e-4f);
  Seconds(0.5);
  EXPECT_EQ(image.color(), Color(0, 0, 1, 0.5f));

  engine::DOFade(image, 0, 0.5f).SetEase(Ease::Linear);
  Seconds(0.25);
  image.SetColor(Color(0, 1, 0, image.color().a));  // fades keep whatever colour is set
  Seconds(0.25);
  EXPECT_EQ(image.color(), Color(0, 1, 0, 0));
}

TEST_F(UiTweensTest, TextColorAndFade) {
  auto& text = GameObject::Create("label").AddComponent<engine::Text>();
  text.SetColor(Color::white());
  engine::DOFade(text, 0.2f, 0.5f);
  Seconds(0.5);
  EXPECT_NEAR(text.color().a, 0.2f, 1e-5f);
  engine::DOColor(text, Color::black(), 0.5f);
  Seconds(0.5);
  EXPECT_EQ(text.color(), Color::black());
}

TEST_F(UiTweensTest, FillAmount) {
  image.SetFillAmount(0);
  engine::DOFillAmount(image, 1, 1).SetEase(Ease::Linear);
  Seconds(0.25);
  EXPECT_NEAR(image.fillAmount(), 0.25f, 1e-4f);
  Seconds(1);
  EXPECT_EQ(image.fillAmount(), 1);
}

TEST_F(UiTweensTest, AnchoredPositionWithSnappingAndAxes) {
  engine::RectTransform& rect = image.rectTransform();
  rect.SetAnchoredPosition(Vector2(-100, 40));
  engine::DOAnchorPos(rect, Vector2(100, 40), 0.6f, true).SetEase(Ease::Linear);
  for (int i = 0; i < 36; ++i) {
    Frames(1);
    EXPECT_EQ(rect.anchoredPosition().x, std::round(rect.anchoredPosition().x));
  }
  EXPECT_EQ(rect.anchoredPosition(), Vector2(100, 40));
  engine::DOAnchorPosY(rect, 0, 0.25f).SetEase(Ease::InExpo);
  engine::DOAnchorPosX(rect, 7, 0.25f);
  Seconds(0.25);
  EXPECT_EQ(rect.anchoredPosition(), Vector2(7, 0));
}

TEST_F(UiTweensTest, DestroyingTheElementKillsItsTweens) {
  engine::Tween tween = engine::DOFade(image, 0, 1);
  Frames(2);
  engine::Object::Destroy(&object);
  Frames(3);
  EXPECT_FALSE(tween.IsActive());
}

}  // namespace
