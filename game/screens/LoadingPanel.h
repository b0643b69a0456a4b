#pragma once
// LoadingPanel: the panel shown while the game starts; it reports closing as not successful.
#include <memory>

#include "framework/navigation/PanelView.h"

namespace game {

class LoadingPanel : public framework::PanelView {
 public:
  using framework::PanelView::Open;
  void Open(std::shared_ptr<framework::PanelParams> panelParams) override;
};

}  // namespace game
