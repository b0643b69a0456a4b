#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRegistry.h"
#include "engine/ui/Mask.h"

namespace engine {

std::vector<Graphic*> GraphicRaycaster::GraphicsInDrawOrder() {
  return GraphicRegistry::For(Engine::current()).GraphicsInDrawOrder();
}

bool GraphicRaycaster::IsMaskedAt(const Graphic& graphic, Vector2 screenPoint) {
  if (!graphic.maskable())
    return false;
  // The walk begins at the graphic's own object, so a Mask beside it counts as well.
  for (const GameObject* object = &graphic.gameObject(); object;) {
    for (const Mask* mask : object->GetComponents<Mask>())
      if (!mask->IsRaycastLocationValid(screenPoint))
        return true;
    const Canvas* canvas = object->GetComponent<Canvas>();
    // An enabled overriding canvas cuts off masks further up; those on its own object were already
    // tested above.
    if (canvas && canvas->enabled() && canvas->overrideSorting())
      break;
    const Transform* parent = object->transform().parent();
    object = parent ? &parent->gameObject() : nullptr;
  }
  return false;
}

std::vector<RaycastResult> GraphicRaycaster::RaycastAll(Vector2 screenPoint) {
  std::vector<RaycastResult> hits;
  // A copy: a hit test may add a RectTransform, which rebuilds the registry's list.
  const std::vector<GraphicRegistry::Drawn> graphics =
      GraphicRegistry::For(Engine::current()).DrawnInOrder();
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
    Graphic* graphic = it->graphic;
    // Screen points never reach a world-space canvas: there is no event camera to project them.
    if (!graphic->raycastTarget() ||
        it->rootCanvas->renderMode() == Canvas::RenderMode::WorldSpace ||
        !graphic->Raycast(screenPoint) || IsMaskedAt(*graphic, screenPoint))
      continue;
    RaycastResult hit;
    hit.gameObject = &graphic->gameObject();
    hit.graphic = graphic;
    hit.screenPosition = screenPoint;
    hit.sortingOrder = graphic->canvas()->sortingCanvas().sortingOrder();
    hit.index = int(hits.size());
    hits.push_back(std::move(hit));
  }
  return hits;
}

}  // namespace engine
