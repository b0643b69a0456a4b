#pragma once
// CameraBrain: sits on the main camera and drives it from the live virtual camera
// (Cinemachine's brain), blending when the live camera changes.
//
// Rules:
// - It runs in the frame loop's Render phase, after every LateUpdate, so targets moved in
//   Update, by tweens or in LateUpdate are followed in the same frame. It only runs while
//   enabled and active.
// - Each run picks the live camera (see VirtualCamera), updates the poses of the candidates,
//   and sets this object's transform and its Camera's fieldOfView to the live pose.
// - A change of live camera raises CameraActivated(new, previous) (either may be null) and,
//   unless no camera was live before (the first one cuts), the style is Cut or the time is 0,
//   starts a blend: from the pose the camera has at that moment to the new camera's pose as it
//   moves, weighted by the style's curve over time seconds. The frame that sees the change counts
//   its own frame time, so after n frames of dt the blend is n x dt in. A change during a blend
//   starts a new blend from wherever the camera is.
// - Blends run on scaled time unless ignoreTimeScale.
// - No live camera: the camera stays where it is.
#include <vector>

#include "engine/camera/CameraPose.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/OwnedEvent.h"

namespace engine {

class VirtualCamera;

// How the brain moves from one live camera to the next (Cinemachine's numbering).
struct CameraBlendDefinition {
  enum class Style { Cut = 0, EaseInOut = 1, Linear = 6 };
  Style style = Style::EaseInOut;
  float time = 2;

  // The blend weight after `t` of the blend's time (t in 0..1, clamped).
  float Evaluate(float t) const;
  template <class V>
  void Fields(V& f) {
    f("style", style);
    f("time", time);
  }
};

class CameraBrain final : public MonoBehaviour {
 public:
  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  const CameraBlendDefinition& defaultBlend() const { return _defaultBlend; }
  void SetDefaultBlend(const CameraBlendDefinition& blend) { _defaultBlend = blend; }
  bool ignoreTimeScale() const { return _ignoreTimeScale; }
  void SetIgnoreTimeScale(bool value) { _ignoreTimeScale = value; }

  VirtualCamera* ActiveVirtualCamera() const { return _active.get(); }
  bool IsBlending() const { return _blending; }
  // How far the running blend is (its curve's weight); 1 when not blending.
  float blendWeight() const;
  bool IsLive(const VirtualCamera& camera) const { return _active.get() == &camera; }

  // Runs one step now with `deltaTime` (the Render hook calls it once per frame).
  void ManualUpdate(float deltaTime);

  OwnedEvent<CameraBrain, VirtualCamera*, VirtualCamera*> CameraActivated;

 private:
  static VirtualCamera* ChooseLive(const std::vector<VirtualCamera*>& candidates);
  void Switch(VirtualCamera* live);
  void Apply(const CameraPose& pose);
  CameraPose CurrentPose() const;

  CameraBlendDefinition _defaultBlend;
  bool _ignoreTimeScale = false;

  Ref<VirtualCamera> _active;
  std::vector<VirtualCamera*> _candidates;  // the enabled virtual cameras, in hierarchy order
  uint64_t _candidatesVersion = ~uint64_t(0);
  bool _hadLive = false;  // a camera has been live: later changes blend
  bool _blending = false;
  CameraPose _blendFrom;
  CameraBlendDefinition _blend;
  float _blendElapsed = 0;
  Subscription _renderHook;
};

}  // namespace engine
