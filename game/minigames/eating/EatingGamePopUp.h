#pragma once
// EatingGamePopUp: a status popup with one vertical stomach bar and food count per eater.
//
// Rules:
// - Open with EatingGamePopUpParams (other parameters are logged and followed by nothing): the
//   popup closes itself when LevelBehaviour::Completed is raised; both markers go to status 0;
//   node i of both bars takes the gradient at i / n (n = the player's node count).
// - Every frame while open: each marker's vertical position is the blend from
//   -_indicatorMovementRange (empty) to +_indicatorMovementRange (full) by its eater's
//   EatingStatus (horizontal kept), and each label shows the eater's EatenFoodAmount.
// - Close stops following LevelBehaviour::Completed.
// No content type is assigned to it: nothing in the contest opens it.
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/navigation/PopupView.h"
#include "game/screens/Gradient.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class EatingAnimController;
class EatingGamePopUpParams;

class EatingGamePopUp final : public framework::PopupView {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void Update() override;

  using framework::PopupView::Open;
  void Open(std::shared_ptr<framework::PopupParams> popupParams) override;
  void Close() override;

  engine::RectTransform* PlayerStatus() const { return _playerStatus.get(); }
  engine::RectTransform* RivalStatus() const { return _rivalStatus.get(); }
  const std::vector<engine::Ref<engine::Image>>& PlayerStatusNodes() const {
    return _playerStatusNodes;
  }
  const std::vector<engine::Ref<engine::Image>>& RivalStatusNodes() const {
    return _rivalStatusNodes;
  }
  engine::Text* PlayerAmount() const { return _playerAmount.get(); }
  engine::Text* RivalAmount() const { return _rivalAmount.get(); }
  float IndicatorMovementRange() const { return _indicatorMovementRange; }

 private:
  void PlaceMarker(engine::RectTransform* marker, float status) const;
  void ColourNodes(const std::vector<engine::Ref<engine::Image>>& nodes, float n) const;

  engine::Ref<engine::RectTransform> _playerStatus;
  engine::Ref<engine::RectTransform> _rivalStatus;
  std::vector<engine::Ref<engine::Image>> _playerStatusNodes;
  std::vector<engine::Ref<engine::Image>> _rivalStatusNodes;
  engine::Ref<engine::Text> _playerAmount;
  engine::Ref<engine::Text> _rivalAmount;
  Gradient _statusGradient;
  float _indicatorMovementRange = 220;

  std::shared_ptr<EatingGamePopUpParams> _params;
  engine::Subscription _levelCompleted;
};

}  // namespace game
