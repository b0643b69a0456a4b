#include "engine/camera/CameraBrain.h"

#include <utility>

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/time/Time.h"

SC_REGISTER_COMPONENT(engine::CameraBrain);

namespace engine {

float CameraBlendDefinition::Evaluate(float t) const {
  // Clamping keeps the curve from overshooting; an EaseInOut at t = 0.25 gives 0.0625 * 2.5 =
  // 0.15625.
  t = Mathf::Clamp01(t);
  switch (style) {
    case Style::Cut:
      return 1;
    case Style::Linear:
      return t;
    case Style::EaseInOut:
      break;
  }
  // Unity's AnimationCurve.EaseInOut(0, 0, 1, 1): a Hermite segment with flat ends.
  return t * t * (3 - 2 * t);
}

void CameraBrain::Fields(FieldVisitor& f) {
  f("_defaultBlend", _defaultBlend);
  f("_ignoreTimeScale", _ignoreTimeScale);
}

void CameraBrain::OnEnable() {
  _renderHook = gameObject().scene().engine().loop().AddHook(FramePhase::RenderCamera, [this] {
    ManualUpdate(_ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
  });
}

void CameraBrain::OnDisable() {
  _renderHook.Remove();
}

float CameraBrain::blendWeight() const {
  if (!_blending)
    return 1;
  // A zero blend time counts as finished, which also avoids dividing by zero.
  return _blend.Evaluate(_blend.time > 0 ? _blendElapsed / _blend.time : 1);
}

VirtualCamera* CameraBrain::ChooseLive(const std::vector<VirtualCamera*>& candidates) {
  VirtualCamera* live = nullptr;
  for (VirtualCamera* candidate : candidates)
    if (!live || live->LosesTo(*candidate))
      live = candidate;
  return live;
}

CameraPose CameraBrain::CurrentPose() const {
  // Without a Camera component there is no field of view to read, so the last blend's starting
  // value stands in.
  const Camera* camera = GetComponent<Camera>();
  return {transform().position(), transform().rotation(),
          camera ? camera->fieldOfView() : _blendFrom.fieldOfView};
}

void CameraBrain::Switch(VirtualCamera* live) {
  VirtualCamera* previous = _active.get();
  // Holds the value from before this switch. The flag is never cleared here, so a camera that goes
  // live after a gap with none still blends.
  const bool hadCamera = std::exchange(_hadLive, _hadLive || live);
  _active = live;
  _blending = false;
  if (live && hadCamera && _defaultBlend.style != CameraBlendDefinition::Style::Cut &&
      _defaultBlend.time > 0) {
    _blending = true;
    _blendFrom = CurrentPose();
    // A copy, so changing the default blend later does not alter the one in progress.
    _blend = _defaultBlend;
    _blendElapsed = 0;
  }
  // Raised last, so handlers already see the new active camera and blend state.
  CameraActivated.Invoke(live, previous);
}

void CameraBrain::ManualUpdate(float deltaTime) {
  // A destroyed camera was disabled first, so the kept pointers are valid while the version holds.
  if (_candidatesVersion != VirtualCamera::enabledSetVersion()) {
    _candidates = FindObjectsOfType<VirtualCamera>();
    _candidatesVersion = VirtualCamera::enabledSetVersion();
  }
  // The live camera is left out of the loop below because its pose is updated once, after the
  // switch and its handlers.
  VirtualCamera* live = ChooseLive(_candidates);
  for (VirtualCamera* candidate : _candidates)
    if (candidate != live)
      candidate->UpdatePose();
  if (live != _active.get())
    Switch(live);
  // The event's handlers may have destroyed or disabled the camera.
  live = _active.get();
  if (!live)
    return;
  const CameraPose target = live->UpdatePose();
  if (!_blending) {
    Apply(target);
    return;
  }
  // Time is added before weighing, so the switching frame counts. With a 2 second EaseInOut and
  // steps of 0.5, the first weight is 0.15625 and the fourth step ends the blend.
  _blendElapsed += deltaTime;
  // Frame times are floats: n frames of 1/60 may sum a hair below n/60.
  if (_blendElapsed >= _blend.time - 1e-5f) {
    _blending = false;
    Apply(target);
    return;
  }
  // The target is the live camera's pose from this step, so the blend follows it if it moves; only
  // the start is fixed.
  Apply(CameraPose::Lerp(_blendFrom, target, _blend.Evaluate(_blendElapsed / _blend.time)));
}

void CameraBrain::Apply(const CameraPose& pose) {
  transform().SetPosition(pose.position);
  transform().SetRotation(pose.rotation);
  if (Camera* camera = GetComponent<Camera>())
    camera->SetFieldOfView(pose.fieldOfView);
}

}  // namespace engine
