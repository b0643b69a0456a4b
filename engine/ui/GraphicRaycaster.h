#pragma once
// GraphicRaycaster: the UI elements of the current engine's scene in draw order, and the ones
// under a screen point, topmost first.
//
// Rules:
// - Graphics count when active in the hierarchy, enabled, and their canvas is drawn; the order
//   follows the Canvas rules (Canvas.h).
// - RaycastAll keeps graphics with raycastTarget on whose rect contains the point and which no
//   Mask above clips there (maskable graphics only); index 0 is the topmost.
// - The draw order comes from the current engine's GraphicRegistry, rebuilt only after the
//   hierarchy or a canvas's sorting changed; the lists stay valid until the hierarchy changes.
#include <vector>

#include "engine/input/RaycastResult.h"
#include "engine/math/Math.h"

namespace engine {

class Graphic;

class GraphicRaycaster {
 public:
  // Bottom to top: what a renderer draws in order.
  static std::vector<Graphic*> GraphicsInDrawOrder();
  static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
  // Whether a graphic is clipped away at the point by a Mask above it.
  static bool IsMaskedAt(const Graphic& graphic, Vector2 screenPoint);
};

}  // namespace engine
