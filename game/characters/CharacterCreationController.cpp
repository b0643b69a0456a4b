/*
 * Turns body factors into a visible shape and a matching humanoid avatar. Awake prepares a private
 * body material, then branches on the body type: rivals draw their factors and are finished at
 * once, while the player's body waits for the popup and follows its events until the done event.
 * Both paths end by building the avatar from the current skeleton and enabling the animator. The
 * three factors are the shared state: drawing or events write them, and the Apply methods turn
 * them into bone, blend shape, material and clothes changes.
 */
#include "game/characters/CharacterCreationController.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/animation/AvatarBuilder.h"
#include "engine/animation/HumanDescription.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/PopupManager.h"
#include "game/characters/CharCustomizationPopUp.h"
#include "game/characters/CharCustomizationPopUpParams.h"
#include "game/flow/GameContentTypes.h"

SC_REGISTER_COMPONENT(game::CharacterCreationController);

namespace game {

namespace {

constexpr const char* BonePrefix = "mixamorig:";

// Fingers follow one naming rule on both sides: 2 sides x 5 fingers x 3 phalanxes.
void AddFingers(std::unordered_map<std::string, std::string>& names) {
  // Each pair is the model's finger name and the humanoid one; they differ only for Pinky, which
  // maps to Little.
  constexpr std::array<std::pair<const char*, const char*>, 5> fingers = {{{"Thumb", "Thumb"},
                                                                           {"Index", "Index"},
                                                                           {"Middle", "Middle"},
                                                                           {"Ring", "Ring"},
                                                                           {"Pinky", "Little"}}};
  constexpr std::array<const char*, 3> phalanxes = {"Proximal", "Intermediate", "Distal"};
  // Model digits count from 1 and the array from 0, so "mixamorig:RightHandIndex2" becomes "Right
  // Index Intermediate". The humanoid finger names contain spaces.
  for (const char* side : {"Left", "Right"})
    for (const auto& [modelFinger, humanFinger] : fingers)
      for (size_t digit = 0; digit < phalanxes.size(); ++digit)
        names.emplace(
            std::string(BonePrefix) + side + "Hand" + modelFinger + std::to_string(digit + 1),
            std::string(side) + " " + humanFinger + " " + phalanxes[digit]);
}

// Adds the 6 trunk bones and 8 limb bones per side. Unlike the finger names, the humanoid limb
// names have no space after the side: "mixamorig:LeftForeArm" becomes "LeftLowerArm".
void AddBody(std::unordered_map<std::string, std::string>& names) {
  constexpr std::array<std::pair<const char*, const char*>, 6> trunk = {{{"Hips", "Hips"},
                                                                         {"Spine", "Spine"},
                                                                         {"Spine1", "Chest"},
                                                                         {"Spine2", "UpperChest"},
                                                                         {"Neck", "Neck"},
                                                                         {"Head", "Head"}}};
  constexpr std::array<std::pair<const char*, const char*>, 8> limbs = {{{"Shoulder", "Shoulder"},
                                                                         {"Arm", "UpperArm"},
                                                                         {"ForeArm", "LowerArm"},
                                                                         {"Hand", "Hand"},
                                                                         {"UpLeg", "UpperLeg"},
                                                                         {"Leg", "LowerLeg"},
                                                                         {"Foot", "Foot"},
                                                                         {"ToeBase", "Toes"}}};
  for (const auto& [model, human] : trunk)
    names.emplace(std::string(BonePrefix) + model, human);
  for (const char* side : {"Left", "Right"})
    for (const auto& [model, human] : limbs)
      names.emplace(std::string(BonePrefix) + side + model, std::string(side) + human);
}

// Empty references are skipped, so a clothes list may have unassigned entries.
void SetActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
  for (const auto& object : objects)
    if (object)
      object->SetActive(active);
}

}  // namespace

const std::unordered_map<std::string, std::string>&
CharacterCreationController::HumanSkeletonNames() {
  // Built on the first call and then shared by all controllers; the returned reference stays valid
  // until the program ends.
  static const std::unordered_map<std::string, std::string> names = [] {
    std::unordered_map<std::string, std::string> built;
    AddFingers(built);
    AddBody(built);
    return built;
  }();
  return names;
}

int CharacterCreationController::BumpScaleId() {
  // The property id is looked up once, since the fitness look is applied every frame during
  // customization.
  static const int id = engine::Shader::PropertyToID("_BumpScale");
  return id;
}

void CharacterCreationController::Fields(engine::FieldVisitor& f) {
  f("_bodyType", _bodyType);
  f("_pointsToCustomization", _pointsToCustomization);
  f("_gigi", _gigi);
  f("_animator", _animator);
  f("_armBones", _armBones);
  f("_legBones", _legBones);
  f("_blendShapeRefs", _blendShapeRefs);
  f("_rotationParent", _rotationParent);
  f("_legLenghtFactor", _legLenghtFactor);
  f("_armLenghtFactor", _armLenghtFactor);
  f("_fatFitFactor", _fatFitFactor);
  f("_hipsBone", _hipsBone);
  f("_hipsLowHeight", _hipsLowHeight);
  f("_hipsTopHeight", _hipsTopHeight);
  f("_bodyMat", _bodyMat);
  f("_bodyRenderers", _bodyRenderers);
  f("_bodyColor", _bodyColor);
  f("_lenghtWithPos", _lenghtWithPos);
  f("_fatClothes", _fatClothes);
  f("_normalClothes", _normalClothes);
  f("_fitClothes", _fitClothes);
}

// The material comes first because SetUpBody ends in ApplyFatFitLook, which writes the bump scale
// into it. In the other order the first look would miss the material.
void CharacterCreationController::Awake() {
  SetUpMaterial();
  SetUpBody();
}

void CharacterCreationController::OnDestroy() {
  // The popup events are static and outlive this object, while their handlers capture this;
  // dropping the subscriptions keeps a later event from calling into a destroyed controller.
  _popupSubscriptions.clear();
  _turntable.Kill();
}

// --- set-up ---------------------------------------------------------------------------------

void CharacterCreationController::SetUpMaterial() {
  std::shared_ptr<engine::Material> shared;
  // A configured token takes precedence over the first renderer's material. If the token does not
  // resolve, the renderer is not tried and the error below is logged.
  if (!_bodyMat.empty())
    shared = engine::MaterialLibrary::Resolve(_bodyMat);
  else if (!_bodyRenderers.empty() && _bodyRenderers.front())
    shared = _bodyRenderers.front()->sharedMaterial();
  if (!shared) {
    engine::Debug::LogError("CharacterCreationController '" + name() + "': no body material");
    return;
  }
  // Each athlete gets its own copy: one body's fitness must not show on another.
  _bodyMaterial = std::make_shared<engine::Material>(*shared);
  _bodyMaterial->SetName(shared->name() + " (Instance)");
  if (_bodyColor)
    _bodyMaterial->SetColor(*_bodyColor);
  for (const auto& renderer : _bodyRenderers) {
    if (!renderer)
      continue;
    // Only slot 0 of the list is replaced, so the other slots keep their shared materials. A
    // renderer without materials gets a list with just the body material.
    std::vector<std::shared_ptr<engine::Material>> materials = renderer->sharedMaterials();
    if (materials.empty())
      materials.push_back(_bodyMaterial);
    else
      materials.front() = _bodyMaterial;
    renderer->SetSharedMaterials(std::move(materials));
  }
}

void CharacterCreationController::SetUpBody() {
  switch (_bodyType) {
    // The animator is not enabled here: FinishCustomization does that once the avatar matches the
    // chosen shape. The look is applied now so that the body is dressed during the delay before
    // the popup.
    case BodyType::Custom:
      StartTurntable();
      StartCoroutine(CustomizeAfterDelay());
      ApplyFatFitLook();
      return;
    case BodyType::Eating:
    case BodyType::Lifting:
    case BodyType::SlamDunk:
      // The order matters: the look needs the drawn factor, and the avatar is assigned before the
      // animator is switched on.
      DrawRivalFactors();
      BuildAvatar();
      if (engine::Animator* animator = _animator.get())
        animator->SetEnabled(true);
      ApplyFatFitLook();
      return;
  }
  // Reached only when the stored number matches none of the enumerators; the body then stays as
  // authored.
  engine::Debug::LogError("CharacterCreationController '" + name() + "': unknown body type " +
                          std::to_string(int(_bodyType)));
}

// Draws factors whose fat/fit part also decides the clothes. Eating can wear the fat set (below
// -0.66) or the normal one, Lifting the normal or the fit set, and SlamDunk, limited to half
// either way, only the normal set.
void CharacterCreationController::DrawRivalFactors() {
  using engine::Random;
  switch (_bodyType) {
    case BodyType::Eating:
      _legLenghtFactor = Random::Range(-0.5f, 0.5f);
      _armLenghtFactor = Random::Range(-0.5f, 0.5f);
      _fatFitFactor = Random::Range(-0.8f, -0.2f);
      break;
    case BodyType::Lifting:
      _legLenghtFactor = Random::Range(-1.0f, 0.0f);
      // The two limb factors sum to -1, so shorter legs come with longer arms: a leg of -0.25
      // gives an arm of -0.75. The arm therefore also stays within [-1, 0].
      _armLenghtFactor = -1.0f - _legLenghtFactor;
      _fatFitFactor = Random::Range(0.5f, 1.0f);
      break;
    case BodyType::SlamDunk:
      _legLenghtFactor = Random::Range(0.5f, 1.0f);
      _armLenghtFactor = Random::Range(0.5f, 1.0f);
      _fatFitFactor = Random::Range(-0.5f, 0.5f);
      break;
    case BodyType::Custom:
      break;
  }
}

// --- customization ----------------------------------------------------------------------------

void CharacterCreationController::StartTurntable() {
  engine::Transform* turntable = _rotationParent.get();
  if (!turntable)
    return;
  // The handle is kept because this tween loops without end and must be stopped explicitly, on
  // finishing or on destruction.
  _turntable = engine::DOLocalRotate(*turntable, {0, 360, 0}, TurntableLoopDuration,
                                     engine::RotateMode::LocalAxisAdd)
                   .SetEase(engine::Ease::Linear)
                   .SetLoops(-1, engine::LoopType::Incremental);
}

engine::Routine CharacterCreationController::CustomizeAfterDelay() {
  // Waits in real time, so a changed or paused game time scale does not hold the popup back.
  co_yield engine::WaitForSecondsRealtime(CustomizationDelay);
  StartCustomization();
}

void CharacterCreationController::StartCustomization() {
  framework::PopupManager* popups = framework::Nav::Popup();
  if (!popups) {
    engine::Debug::LogError("CharacterCreationController '" + name() +
                            "': no popup manager to open the customization");
  } else {
    // The budget travels inside the parameters; the popup knows nothing of this controller and
    // answers only through its static events.
    popups->Register(std::make_shared<CharCustomizationPopUpParams>(
        GameContentTypes::CharCustomization, _pointsToCustomization,
        framework::NavigationType::Queue, false, true));
  }
  _customizing = true;
  SubscribePopup();
  ApplyFatFitLook();
}

// Connects the popup's events to the factors: each value handler stores its factor first and then
// applies it, since the Apply methods read the field and take no argument.
void CharacterCreationController::SubscribePopup() {
  // Dropping earlier subscriptions first keeps a repeated call from handling every event twice.
  _popupSubscriptions.clear();
  _popupSubscriptions.push_back(CharCustomizationPopUp::ArmLenghtValueChanged.Add([this](float v) {
    _armLenghtFactor = v;
    ApplyArmLength();
  }));
  _popupSubscriptions.push_back(CharCustomizationPopUp::LegLenghtValueChanged.Add([this](float v) {
    _legLenghtFactor = v;
    ApplyLegLength();
  }));
  _popupSubscriptions.push_back(CharCustomizationPopUp::FatFitValueChanged.Add([this](float v) {
    _fatFitFactor = v;
    ApplyFatFitLook();
  }));
  _popupSubscriptions.push_back(
      CharCustomizationPopUp::CharCustomizationDone.Add([this] { FinishCustomization(); }));
}

void CharacterCreationController::FinishCustomization() {
  // The avatar is built while the bones still hold the customized pose, before the animator is
  // enabled and starts to move them.
  BuildAvatar();
  _popupSubscriptions.clear();
  _customizing = false;
  // The endless spin has to stop before the return tween starts, or both would drive the same
  // rotation.
  _turntable.Kill(false);
  if (engine::Transform* turntable = _rotationParent.get())
    engine::DOLocalRotate(*turntable, {0, 0, 0}, TurntableResetDuration);
  // A listener may destroy this object while CustomizationDone is raised. The reference detects
  // that, so no member is touched afterwards.
  const engine::Ref<CharacterCreationController> self(this);
  CustomizationDone.Invoke();
  if (!self)
    return;
  if (engine::Animator* animator = _animator.get())
    animator->SetEnabled(true);
}

// --- shaping ----------------------------------------------------------------------------------

void CharacterCreationController::ApplyArmLength() {
  for (const BoneRef& bone : _armBones) {
    if (_lenghtWithPos)
      bone.SetLenghtWithPos(_armLenghtFactor);
    else
      bone.SetLenghtWithScale(_armLenghtFactor);
  }
}

void CharacterCreationController::ApplyLegLength() {
  for (const BoneRef& bone : _legBones) {
    if (_lenghtWithPos)
      bone.SetLenghtWithPos(_legLenghtFactor);
    else
      bone.SetLenghtWithScale(_legLenghtFactor);
  }
  // The hips move with the leg length, and without a hips bone only the leg bones change.
  if (engine::Transform* hips = _hipsBone.get()) {
    engine::Vector3 position = hips->localPosition();
    // Maps the factor from [-1, 1] to [0, 1] for the blend: -1 gives the low height, 0 the
    // midpoint and 1 the top height, while 0.5 lands three quarters of the way up. The x and z
    // coordinates are kept.
    position.y = engine::Mathf::Lerp(_hipsLowHeight, _hipsTopHeight, (_legLenghtFactor + 1) * 0.5f);
    hips->SetLocalPosition(position);
  }
}

// Safe to repeat with an unchanged factor, because each part is set from the factor itself and not
// from its previous value.
void CharacterCreationController::ApplyFatFitLook() {
  for (const BlendShapeRef& blend : _blendShapeRefs)
    blend.SetBlends(_fatFitFactor);
  // Only the fit side raises the bump: a factor of 0.7 writes 0.7, while -0.4 is clamped to 0. The
  // private material copy keeps the change to this body.
  if (_bodyMaterial)
    _bodyMaterial->SetFloat(BumpScaleId(), std::clamp(_fatFitFactor, 0.0f, 1.0f));
  ShowClothes(_fatFitFactor);
}

void CharacterCreationController::ShowClothes(float factor) {
  // Runs every frame of the customization: only the sets not worn are switched off, so the worn
  // one is not deactivated and reactivated each time. It goes last, so a piece shared with
  // another set stays on.
  const auto* worn = factor < -ClothesThreshold  ? &_fatClothes
                     : factor > ClothesThreshold ? &_fitClothes
                                                 : &_normalClothes;
  for (const auto* set : {&_fatClothes, &_normalClothes, &_fitClothes})
    if (set != worn)
      SetActive(*set, false);
  SetActive(*worn, true);
}

// Records the skeleton as it stands, so shaping has to be finished before the call; later bone
// changes need another build. When the model root or the animator is missing, it returns before
// anything is changed.
bool CharacterCreationController::BuildAvatar() {
  engine::GameObject* gigi = _gigi.get();
  engine::Animator* animator = GetComponent<engine::Animator>();
  if (!animator)
    animator = _animator.get();
  if (!gigi || !animator) {
    engine::Debug::LogError("CharacterCreationController '" + name() +
                            "': the avatar needs a model root and an animator");
    return false;
  }
  engine::HumanDescription description;
  description.upperArmTwist = 0.5f;
  description.lowerArmTwist = 0.5f;
  description.upperLegTwist = 0.5f;
  description.lowerLegTwist = 0.5f;
  description.armStretch = 0.05f;
  description.legStretch = 0.05f;
  description.feetSpacing = 0;
  description.hasTranslationDoF = false;
  const auto& names = HumanSkeletonNames();
  // Every transform under the root enters the skeleton list, whether or not it is a known bone,
  // because the human bones are described by their place in that hierarchy.
  for (engine::Transform* bone : gigi->GetComponentsInChildren<engine::Transform>()) {
    const std::string& boneName = bone->gameObject().name();
    description.skeleton.push_back(
        {boneName, bone->localPosition(), bone->localRotation(), bone->localScale()});
    // Only names in the table become human bones. "mixamorig:LeftHandIndex4", for example, has no
    // entry, as the table stops at digit 3, so it stays in the skeleton list alone.
    if (auto found = names.find(boneName); found != names.end())
      description.human.push_back({boneName, found->second, {}});
  }
  std::shared_ptr<engine::Avatar> avatar =
      engine::AvatarBuilder::BuildHumanAvatar(*gigi, description);
  avatar->SetName(gigi->name());
  animator->SetAvatar(std::move(avatar));
  return true;
}

}  // namespace game
