/*
 * Shows the live stomach level and food count of both eaters by polling them. Open stores the
 * parameters that carry the eaters and resets the bars, then Update copies each eater's state to
 * its marker and label every frame. The popup only reads the eaters and never changes them.
 */
#include "game/minigames/eating/EatingGamePopUp.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/log/Debug.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelBehaviour.h"
#include "game/minigames/eating/EatingAnimController.h"
#include "game/minigames/eating/EatingGamePopUpParams.h"
#include "game/minigames/eating/GradientSampler.h"

namespace game {

SC_REGISTER_COMPONENT(EatingGamePopUp);

void EatingGamePopUp::Fields(engine::FieldVisitor& f) {
  framework::PopupView::Fields(f);
  f("_playerStatus", _playerStatus);
  f("_rivalStatus", _rivalStatus);
  f("_playerStatusNodes", _playerStatusNodes);
  f("_rivalStatusNodes", _rivalStatusNodes);
  f("_playerAmount", _playerAmount);
  f("_rivalAmount", _rivalAmount);
  f("_statusGradient", _statusGradient);
  f("_indicatorMovementRange", _indicatorMovementRange);
}

void EatingGamePopUp::Open(std::shared_ptr<framework::PopupParams> popupParams) {
  // Cast before popupParams is moved into the base call below. With the wrong type the popup still
  // opens, but _params stays null and Update does nothing.
  _params = std::dynamic_pointer_cast<EatingGamePopUpParams>(popupParams);
  if (!_params)
    engine::Debug::LogError(
        "EatingGamePopUp: opened without EatingGamePopUpParams; no eaters to show");
  PopupView::Open(std::move(popupParams));
  _levelCompleted = LevelBehaviour::Completed.Add([this](bool) { Close(); });
  PlaceMarker(_playerStatus.get(), 0);
  PlaceMarker(_rivalStatus.get(), 0);
  const float n = float(_playerStatusNodes.size());
  ColourNodes(_playerStatusNodes, n);
  ColourNodes(_rivalStatusNodes, n);
}

void EatingGamePopUp::Close() {
  // Removed before the base close, so a later level completion cannot close this popup again.
  _levelCompleted.Remove();
  PopupView::Close();
}

void EatingGamePopUp::ColourNodes(const std::vector<engine::Ref<engine::Image>>& nodes,
                                  float n) const {
  // With 5 player nodes the samples are 0, 0.2, 0.4, 0.6 and 0.8, so the last node stays short of
  // the gradient's end. With no player nodes, n is 0 and the rival's nodes all take the start
  // colour instead of dividing by zero.
  for (size_t i = 0; i < nodes.size(); ++i)
    if (engine::Image* node = nodes[i].get())
      node->SetColor(GradientSampler::Evaluate(_statusGradient, n > 0 ? float(i) / n : 0.0f));
}

void EatingGamePopUp::PlaceMarker(engine::RectTransform* marker, float status) const {
  if (!marker)
    return;
  const engine::Vector2 at = marker->anchoredPosition();
  // With a range of 220, status 0.25 gives -220 + 440 x 0.25 = -110, and 0.5 gives 0. Status is
  // not clamped here, so a value above 1 puts the marker past the top of the range.
  const float y =
      -_indicatorMovementRange + (_indicatorMovementRange + _indicatorMovementRange) * status;
  marker->SetAnchoredPosition({at.x, y});
}

void EatingGamePopUp::Update() {
  if (!_params)
    return;
  // If an eater is gone, its marker and label keep their last values while the other side goes on
  // updating.
  if (EatingAnimController* player = _params->PlayerEating.get()) {
    PlaceMarker(_playerStatus.get(), player->EatingStatus());
    if (engine::Text* label = _playerAmount.get())
      label->SetText(std::to_string(player->EatenFoodAmount()));
  }
  if (EatingAnimController* rival = _params->RivalEating.get()) {
    PlaceMarker(_rivalStatus.get(), rival->EatingStatus());
    if (engine::Text* label = _rivalAmount.get())
      label->SetText(std::to_string(rival->EatenFoodAmount()));
  }
}

}  // namespace game
