#pragma once
// SliderSwitcher: fills a centre-zero slider from its middle: the right fill for positive values,
// the left fill for negative ones, each filled by |value| / maximum.
//
// Rules: listens to its slider while enabled (and shows the current value on enable); stops on
// disable.
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Slider;
}  // namespace engine

namespace game {

class SliderSwitcher : public engine::MonoBehaviour {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  void OnValueChanged(float value);
  float FillAmount() const { return _fillAmount; }

 private:
  engine::Ref<engine::Image> _leftFill;
  engine::Ref<engine::Image> _rightFill;
  engine::Ref<engine::Slider> _slider;
  float _fillAmount = 0;
  engine::Subscription _listener;
};

}  // namespace game
