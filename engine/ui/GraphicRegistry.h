#pragma once
// GraphicRegistry: one engine's graphics in draw order (the Canvas order rules), kept between
// calls for the raycaster and the renderer.
//
// Rules:
// - The list is what a fresh walk of the scene and sort would give (Collect); it is rebuilt on
//   the first read after the hierarchy changed (Scene::structureVersion: a graphic or canvas
//   added, removed, re-parented, re-ordered, activated or enabled) or after a listed canvas's
//   sortingOrder or overrideSorting changed.
// - It is the engine's Graphics subsystem and walks that engine's scene; Collect walks the
//   current engine's.
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

class Canvas;
class Engine;
class Graphic;
class Scene;

class GraphicRegistry : public Subsystem {
 public:
  static constexpr SubsystemSlot kSlot = SubsystemSlot::Graphics;
  static GraphicRegistry& For(Engine& engine);
  explicit GraphicRegistry(Engine& engine) : _engine(engine) {}
  std::string_view name() const override { return "GraphicRegistry"; }

  // A listed graphic with the root of its canvas (valid while the list is).
  struct Drawn {
    Graphic* graphic;
    Canvas* rootCanvas;
  };

  // Bottom to top.
  const std::vector<Graphic*>& GraphicsInDrawOrder();
  // The same list with each graphic's root canvas, for the raycaster: asking each graphic for
  // its canvas walks its ancestors.
  const std::vector<Drawn>& DrawnInOrder();
  // The uncached walk and sort of the current engine's scene.
  static std::vector<Graphic*> Collect();

 private:
  struct CanvasState {
    Canvas* canvas;
    int sortingOrder;
    bool overrideSorting;
  };
  struct Snapshot {
    std::vector<Graphic*> graphics;
    std::vector<Drawn> drawn;
    std::vector<CanvasState> canvases;
  };
  // Which dynamic types are graphics, learnt as the walks meet them.
  using GraphicTypes = std::unordered_map<const std::type_info*, bool>;
  static Snapshot Walk(Scene& scene, GraphicTypes& graphicTypes);
  bool IsCurrent() const;
  void Refresh();

  Engine& _engine;
  Snapshot _snapshot;
  GraphicTypes _graphicTypes;
  uint64_t _version = 0;
  bool _built = false;
};

}  // namespace engine
