#pragma once
// CharCustomizationPopUp: the body customization popup: three centre-zero sliders (fat/fit, arm
// length, leg length) sharing a point budget, a skill-points label and a confirm button.
//
// Rules:
// - Open: base open, keep the parameters, all sliders to 0, label "Skill Points : " + budget.
// - Every frame while open: total = |fat/fit| + |arm| + |leg| (raw slider values). Over the
//   budget, each slider goes back to its last accepted fraction * its maximum (no event; the next
//   frame sees the restored values). Otherwise the label shows the points left (shortest decimal
//   form, "0.5"), the fractions are accepted and LegLenghtValueChanged, ArmLenghtValueChanged,
//   FatFitValueChanged are raised in this order, every frame, changed or not.
// - Close raises CharCustomizationDone, then closes. The confirm button is the popup's
//   CloseButton: it shows once the popup is fully open and closes it through the popup manager.
// - Missing sliders or label are logged once per opening and the frame check is skipped; other
//   parameters than CharCustomizationPopUpParams are logged and give a budget of 0.
#include <memory>
#include <string>

#include "engine/core/OwnedEvent.h"
#include "engine/core/Ref.h"
#include "framework/navigation/PopupView.h"
#include "game/characters/CharCustomizationPopUpParams.h"

namespace engine {
class Button;
class Slider;
class Text;
}  // namespace engine

namespace game {

class CharCustomizationPopUp : public framework::PopupView {
 public:
  static constexpr const char* SkillPointsPrefix = "Skill Points : ";

  static inline engine::OwnedEvent<CharCustomizationPopUp, float> FatFitValueChanged;
  static inline engine::OwnedEvent<CharCustomizationPopUp, float> ArmLenghtValueChanged;
  static inline engine::OwnedEvent<CharCustomizationPopUp, float> LegLenghtValueChanged;
  static inline engine::OwnedEvent<CharCustomizationPopUp> CharCustomizationDone;

  void Fields(engine::FieldVisitor& f) override;
  void Update() override;

  using framework::PopupView::Open;
  void Open(std::shared_ptr<framework::PopupParams> popupParams) override;
  void Close() override;

  // --- bot accessors ---
  engine::Slider* FatFitSlider() const { return _fatFitSlider.get(); }
  engine::Slider* ArmLenghtSlider() const { return _armLenghtSlider.get(); }
  engine::Slider* LegLenghtSlider() const { return _legLenghtSlider.get(); }
  engine::Button* ConfirmButton() const { return CloseButton.get(); }
  int PointsToCustomization() const;
  engine::Text* SkillPointsText() const { return _skillPointsText.get(); }
  // Formats a points figure as the label does ("0.5", "3", "1.25").
  static std::string FormatPoints(float points);

 private:
  bool HasControls() const;
  void CheckPointLimit();
  void ShowPoints(float points);

  engine::Ref<engine::Slider> _fatFitSlider;
  engine::Ref<engine::Slider> _armLenghtSlider;
  engine::Ref<engine::Slider> _legLenghtSlider;
  engine::Ref<engine::Text> _skillPointsText;
  std::string _skillPoints = SkillPointsPrefix;

  std::shared_ptr<CharCustomizationPopUpParams> _params;
  float _legLenghtFactor = 0;
  float _armLenghtFactor = 0;
  float _fatFitFactor = 0;
  float _points = 0;
  bool _isOpen = false;
  bool _missingLogged = false;
};

}  // namespace game
