#pragma once
// InGamePanel: the panel shown while a level is played; its label reads "LEVEL <n>" with the
// player's level at each opening.
#include <memory>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/navigation/PanelView.h"

namespace game {

class InGamePanel : public framework::PanelView {
 public:
  void Fields(engine::FieldVisitor& f) override;

  using framework::PanelView::Open;
  void Open(std::shared_ptr<framework::PanelParams> panelParams) override;

  engine::Text* LevelText() const { return _levelText.get(); }

  engine::Ref<engine::Text> _levelText;
};

}  // namespace game
