#pragma once
// GraphicRegistry: one engine's graphics in draw order (the Canvas order rules), kept between
// calls for the raycaster and the renderer.
//
// Rules:
// - The list is what a fresh walk of the scene and sort would give (Collect); it is rebuilt on
//   the first read after the hierarchy changed (Scene::structureVersion: a graphic or canvas
//   added, removed, re-parented, re-ordered, activated or enabled) or after a listed canvas's
//   sortingOrder or overrideSorting changed.
// - Collect and the rebuild walk the current engine's scene: For(Engine::current()) is the
//   registry to read.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Canvas;
class Engine;
class Graphic;

class GraphicRegistry {
 public:
  static GraphicRegistry& For(Engine& engine);

  // Bottom to top.
  const std::vector<Graphic*>& GraphicsInDrawOrder();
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
    std::vector<CanvasState> canvases;
  };
  explicit GraphicRegistry(Engine& engine) : _engine(engine) {}
  static Snapshot Walk();
  bool IsCurrent() const;

  Engine& _engine;
  Snapshot _snapshot;
  uint64_t _version = 0;
  bool _built = false;
};

}  // namespace engine
