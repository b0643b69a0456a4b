#include "engine/ui/GraphicRegistry.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

SC_REGISTER_SUBSYSTEM(GraphicRegistry);

GraphicRegistry& GraphicRegistry::For(Engine& engine) {
  return engine.subsystem<GraphicRegistry>();
}

const std::vector<Graphic*>& GraphicRegistry::GraphicsInDrawOrder() {
  Refresh();
  return _snapshot.graphics;
}

const std::vector<GraphicRegistry::Drawn>& GraphicRegistry::DrawnInOrder() {
  Refresh();
  return _snapshot.drawn;
}

void GraphicRegistry::Refresh() {
  if (IsCurrent())
    return;
  _snapshot = Walk(_engine.scene(), _graphicTypes);
  _version = _engine.scene().structureVersion();
  _built = true;
}

// The canvas pointers are safe to read: destroying one changes the structure version first.
bool GraphicRegistry::IsCurrent() const {
  if (!_built || _version != _engine.scene().structureVersion())
    return false;
  return std::all_of(_snapshot.canvases.begin(), _snapshot.canvases.end(),
                     [](const CanvasState& state) {
                       return state.canvas->sortingOrder() == state.sortingOrder &&
                              state.canvas->overrideSorting() == state.overrideSorting;
                     });
}

std::vector<Graphic*> GraphicRegistry::Collect() {
  GraphicTypes graphicTypes;
  return Walk(Object::CurrentScene(), graphicTypes).graphics;
}

GraphicRegistry::Snapshot GraphicRegistry::Walk(Scene& scene, GraphicTypes& graphicTypes) {
  Snapshot snapshot;
  // One walk of the scene finds both, each in hierarchy order: the scene is large and a walk
  // asks every object and component for its type.
  // Whether an object is a Graphic is asked once per dynamic type (a failing dynamic_cast walks
  // the type's whole class hierarchy, and most objects are no graphics).
  struct Found {
    std::unordered_map<const std::type_info*, bool>& graphicTypes;
    std::vector<Canvas*> canvases;
    std::vector<Graphic*> graphics;
  } found{graphicTypes, {}, {}};
  Object::VisitSceneObjects(
      scene, false,
      [](Object& object, void* context) {
        auto& into = *static_cast<Found*>(context);
        const std::type_info& type = typeid(object);
        if (type == typeid(Canvas)) {
          into.canvases.push_back(static_cast<Canvas*>(&object));
          return false;
        }
        auto known = into.graphicTypes.find(&type);
        if (known == into.graphicTypes.end())
          known =
              into.graphicTypes.emplace(&type, dynamic_cast<Graphic*>(&object) != nullptr).first;
        if (known->second)
          into.graphics.push_back(static_cast<Graphic*>(&object));
        return false;
      },
      &found);
  std::unordered_map<const Canvas*, int> rank;
  for (Canvas* canvas : found.canvases) {
    rank.emplace(canvas, int(rank.size()));
    snapshot.canvases.push_back({canvas, canvas->sortingOrder(), canvas->overrideSorting()});
  }
  // What each canvas's graphics share, worked out once per canvas rather than per graphic.
  struct CanvasFacts {
    bool drawn;
    Canvas* sorting;
    Canvas* root;
  };
  std::unordered_map<const Canvas*, CanvasFacts> facts;
  struct Entry {
    Graphic* graphic;
    Canvas* root;
    int order;
    int canvasRank;
  };
  std::vector<Entry> entries;
  for (Graphic* graphic : found.graphics) {
    Canvas* canvas = graphic->canvas();
    if (!canvas)
      continue;
    auto known = facts.find(canvas);
    if (known == facts.end())
      known = facts
                  .emplace(canvas, CanvasFacts{canvas->isDrawn(), &canvas->sortingCanvas(),
                                               &canvas->rootCanvas()})
                  .first;
    const CanvasFacts& shared = known->second;
    if (!shared.drawn)
      continue;
    const auto ranked = rank.find(shared.sorting);
    entries.push_back({graphic, shared.root, shared.sorting->sortingOrder(),
                       ranked == rank.end() ? 0 : ranked->second});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.order != b.order ? a.order < b.order : a.canvasRank < b.canvasRank;
  });
  snapshot.graphics.reserve(entries.size());
  snapshot.drawn.reserve(entries.size());
  for (const Entry& entry : entries) {
    snapshot.graphics.push_back(entry.graphic);
    snapshot.drawn.push_back({entry.graphic, entry.root});
  }
  return snapshot;
}

}  // namespace engine
