#pragma once
// CharacterCreationController: shapes one contestant's body (fat/fit, arm and leg length) and
// rebuilds its humanoid rig from the shaped skeleton.
//
// Lifecycle (runs by itself from Awake):
// - Custom (the player): the turntable spins (_rotationParent, 360 degrees every 4 s, linear,
//   forever); 1 s of real time later the customization popup ("CharCustomization") is queued with
//   _pointsToCustomization, and the body follows the popup's three value events. When the popup
//   closes: the avatar is rebuilt, the popup events are dropped, the turntable stops and returns
//   to local rotation (0, 0, 0) over 1 s, CustomizationDone is raised, the animator is enabled.
// - Eating / Lifting / SlamDunk (rivals): factors drawn in the game's range (Lifting: leg in
//   [-1, 0], arm = -1 - leg, fat/fit in [0.5, 1]), avatar built, animator enabled, fat/fit look
//   applied; the rival's limb factors are gameplay values only (its bones are not changed).
//
// Looks:
// - The body material (_bodyMat, a MaterialLibrary token) is copied once per athlete on Awake,
//   tinted with _bodyColor when set and put in slot 0 of each of _bodyRenderers, so
//   "_BumpScale" of one athlete never changes another's.
// - The avatar goes to the Animator on this object (else _animator); _animator is the one enabled.
// - Clothes: the fat set for fat/fit < -0.66, the fit set for > 0.66, the normal set otherwise.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/OwnedEvent.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/routines/Routine.h"
#include "engine/tween/Tween.h"
#include "game/characters/BlendShapeRef.h"
#include "game/characters/BodyType.h"
#include "game/characters/BoneRef.h"

namespace engine {
class Animator;
class GameObject;
class Material;
class Renderer;
class Transform;
}  // namespace engine

namespace game {

class CharacterCreationController : public engine::MonoBehaviour {
 public:
  static constexpr float CustomizationDelay = 1.0f;     // seconds, unscaled
  static constexpr float TurntableLoopDuration = 4.0f;  // seconds per full turn
  static constexpr float TurntableResetDuration = 1.0f;
  static constexpr float ClothesThreshold = 0.66f;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;
  void OnDestroy() override;

  engine::OwnedEvent<CharacterCreationController> CustomizationDone;

  // --- body factors, each in [-1, 1] ---
  float LegLenghtFactor() const { return _legLenghtFactor; }
  float ArmLenghtFactor() const { return _armLenghtFactor; }
  float FatFitFactor() const { return _fatFitFactor; }
  BodyType GetBodyType() const { return _bodyType; }

  // --- shaping (what the popup's events drive; public for levels and tools) ---
  void ApplyArmLength();
  void ApplyLegLength();
  void ApplyFatFitLook();
  // Builds the humanoid avatar from the current skeleton under _gigi and gives it to the
  // animator on this object; logs and returns false without _gigi or an animator.
  bool BuildAvatar();

  // Model bone name ("mixamorig:LeftHandPinky3") -> humanoid bone name ("Left Little Distal").
  static const std::unordered_map<std::string, std::string>& HumanSkeletonNames();

  // --- inspection ---
  engine::Material* BodyMaterial() const { return _bodyMaterial.get(); }
  engine::Transform* RotationParent() const { return _rotationParent.get(); }
  engine::GameObject* Gigi() const { return _gigi.get(); }
  bool IsCustomizing() const { return _customizing; }

 private:
  void SetUpBody();
  void SetUpMaterial();
  void StartTurntable();
  engine::Routine CustomizeAfterDelay();
  void StartCustomization();
  void SubscribePopup();
  void FinishCustomization();
  void DrawRivalFactors();
  void ShowClothes(float factor);

  BodyType _bodyType = BodyType::Custom;
  int _pointsToCustomization = 3;
  engine::Ref<engine::GameObject> _gigi;
  engine::Ref<engine::Animator> _animator;
  std::vector<BoneRef> _armBones;
  std::vector<BoneRef> _legBones;
  std::vector<BlendShapeRef> _blendShapeRefs;
  engine::Ref<engine::Transform> _rotationParent;
  float _legLenghtFactor = 0;
  float _armLenghtFactor = 0;
  float _fatFitFactor = 0;
  engine::Ref<engine::Transform> _hipsBone;
  float _hipsLowHeight = 0;
  float _hipsTopHeight = 0;
  std::string _bodyMat;
  std::vector<engine::Ref<engine::Renderer>> _bodyRenderers;
  std::optional<engine::Color> _bodyColor;
  bool _lenghtWithPos = false;
  std::vector<engine::Ref<engine::GameObject>> _fatClothes;
  std::vector<engine::Ref<engine::GameObject>> _normalClothes;
  std::vector<engine::Ref<engine::GameObject>> _fitClothes;

  static int BumpScaleId();

  std::shared_ptr<engine::Material> _bodyMaterial;
  engine::Tween _turntable;
  bool _customizing = false;
  std::vector<engine::Subscription> _popupSubscriptions;
};

}  // namespace game
