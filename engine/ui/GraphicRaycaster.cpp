/*
 * Orders the drawable graphics bottom to top, then answers raycasts by walking that list backwards
 * so the topmost hit comes first. Both use the sorting canvas to place a graphic. Clipping by
 * masks is decided separately, by walking up from the graphic.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

namespace engine {

std::vector<Graphic*> GraphicRaycaster::GraphicsInDrawOrder() {
  std::unordered_map<const Canvas*, int> rank;
  // A canvas's rank is its position in the list returned here, and it breaks ties between equal
  // sorting orders.
  for (Canvas* canvas : Object::FindObjectsOfType<Canvas>())
    rank.emplace(canvas, int(rank.size()));
  struct Entry {
    Graphic* graphic;
    int order;
    int canvasRank;
  };
  std::vector<Entry> entries;
  for (Graphic* graphic : Object::FindObjectsOfType<Graphic>()) {
    Canvas* canvas = graphic->canvas();
    if (!canvas || !canvas->isDrawn())
      continue;
    Canvas& sorting = canvas->sortingCanvas();
    const auto found = rank.find(&sorting);
    entries.push_back({graphic, sorting.sortingOrder(), found == rank.end() ? 0 : found->second});
  }
  // The sort must be stable: graphics of one sorting canvas compare equal and have to keep the
  // order in which they were found. With (order, rank) pairs (5, 0), (0, 2) and (0, 1), the result
  // is (0, 1), (0, 2), (5, 0).
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.order != b.order ? a.order < b.order : a.canvasRank < b.canvasRank;
  });
  std::vector<Graphic*> graphics;
  graphics.reserve(entries.size());
  for (const Entry& entry : entries)
    graphics.push_back(entry.graphic);
  return graphics;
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
  const std::vector<Graphic*> graphics = GraphicsInDrawOrder();
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
    Graphic* graphic = *it;
    // The mask walk comes last, so it runs only for graphics whose own hit test passed.
    if (!graphic->raycastTarget() || !graphic->Raycast(screenPoint) ||
        IsMaskedAt(*graphic, screenPoint))
      continue;
    RaycastResult hit;
    hit.gameObject = &graphic->gameObject();
    hit.graphic = graphic;
    hit.screenPosition = screenPoint;
    // The canvas cannot be null here, as GraphicsInDrawOrder left out graphics without one.
    hit.sortingOrder = graphic->canvas()->sortingCanvas().sortingOrder();
    hit.index = int(hits.size());
    hits.push_back(std::move(hit));
  }
  return hits;
}

}  // namespace engine
