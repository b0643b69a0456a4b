#pragma once
// ResultPopup: the race's result, a popup of the framework's kind (opens scaled up, closes scaled
// down, its AGAIN button is the popup's close button). A screen of a game is a view class like
// this one, registered by name, on an inactive object under its manager in the scene.
#include "engine/core/Ref.h"
#include "framework/navigation/PopupView.h"

namespace engine {
class Text;
}

namespace tapsprint {

class ResultPopup : public framework::PopupView {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void SetResult(int taps, int rivalTaps);

 private:
  engine::Ref<engine::Text> _headline;
  engine::Ref<engine::Text> _score;
};

}  // namespace tapsprint
