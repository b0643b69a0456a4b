#pragma once
// Canvas: the root of a group of UI elements drawn and hit-tested together, in sorting order.
//
// Order rules (drawing bottom to top; raycasts go top to bottom):
// - A graphic belongs to its nearest Canvas up the hierarchy; it is drawn and hit only when that
//   canvas and every canvas above it are enabled (isDrawn), and never outside every canvas.
// - The sorting canvas of a canvas is itself when it is a root canvas (no canvas above it) or has
//   overrideSorting; otherwise its parent canvas's sorting canvas (nested canvases inherit).
// - Sorting canvases are ordered by sortingOrder, ties by hierarchy order; inside one sorting
//   canvas graphics follow hierarchy order (depth first, later siblings on top), nested
//   non-overriding canvases included in place.
//
// Screen (the canvas scaler): a root canvas lays out at its logical size and is scaled onto the
// screen, as Unity's CanvasScaler does: its RectTransform gets LogicalSize(), its Transform the
// screen pixel position of its pivot and the scale ScreenSize() / LogicalSize() per axis, so world
// space is screen pixels (raycasts, Camera points and pointer positions agree) while local
// positions and sizes stay in canvas pixels whatever the render resolution.
// - The logical size follows the surface's aspect against the 1080 x 1920 reference, matching
//   in Unity's "expand" mode: the reference fits inside it, so a narrower surface adds canvas
//   height and a wider one width (a 1200 x 1600 window: 1440 x 1920; 720 x 1280: 1080 x 1920).
//   Nothing authored for the reference leaves the screen on any aspect.
// - Both sizes are process-wide, the portrait reference unless a front end sets others.
//
// World space (renderMode WorldSpace, decided by the root canvas): the canvas keeps its authored
// RectTransform size and its own transform, in world units; it is never fitted to the screen.
// The scene pass draws it among the 3D objects; the screen-space UI pass and screen raycasts skip
// it (there is no event camera to turn a screen point into its plane).
#include "engine/core/FieldVisitor.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Math.h"

namespace engine {

class RectTransform;

class Canvas final : public MonoBehaviour {
 public:
  static constexpr Vector2 ReferenceResolution{1080, 1920};

  enum class RenderMode { ScreenSpaceOverlay = 0, WorldSpace = 2 };
  static constexpr EnumName kRenderModeNames[] = {{"ScreenSpaceOverlay", 0}, {"WorldSpace", 2}};
  friend constexpr EnumNames FieldEnumNames(RenderMode) { return {kRenderModeNames}; }

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;

  int sortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }
  bool overrideSorting() const { return _overrideSorting; }
  void SetOverrideSorting(bool value) { _overrideSorting = value; }
  RenderMode renderMode() const { return _renderMode; }
  // Going back to screen space fits the canvas to the screen again.
  void SetRenderMode(RenderMode mode);
  // This canvas's root is a world-space canvas (nested canvases follow their root, as Unity).
  bool isWorldSpace() const;

  // No canvas above this one.
  bool isRootCanvas() const;
  // Active, enabled, and no disabled canvas above.
  bool isDrawn() const;
  Canvas& rootCanvas();
  // The canvas whose sortingOrder decides this one's place (see the order rules).
  Canvas& sortingCanvas();
  int effectiveSortingOrder() { return sortingCanvas().sortingOrder(); }

  // The nearest canvas of `object` (itself included, enabled or not), or null.
  static Canvas* Of(const GameObject& object);

  // The screen in screen pixels (the render resolution), what root canvases cover.
  static Vector2 ScreenSize();
  // The size root canvases lay out at, in canvas pixels.
  static Vector2 LogicalSize();
  // The logical size for a surface of `surface` pixels (see the scaler rules).
  static Vector2 LogicalSizeFor(Vector2 surface);
  // Fits every root canvas of the current engine to the new sizes; one size: no scaling.
  static void SetScreenSize(Vector2 screen, Vector2 logical);
  static void SetScreenSize(Vector2 size) { SetScreenSize(size, size); }

  // Fits a root screen-space canvas to the screen; nothing for a nested or world-space canvas.
  void FitToScreen();

 private:
  int _sortingOrder = 0;
  bool _overrideSorting = false;
  RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
};

}  // namespace engine
