#include "engine/draw/SceneCanvas.h"

#include "engine/core/Engine.h"
#include "engine/draw/GraphicQuads.h"
#include "engine/draw/ReadableSide.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

class WorldQuadSink {
 public:
  WorldQuadSink(const Graphic& graphic, const Matrix4x4& reflection, std::vector<WorldQuad>& out)
      : _matrix(reflection * graphic.transform().localToWorldMatrix()),
        _id(graphic.gameObject().GetInstanceID()),
        _out(out) {}

  void Add(const LocalQuad& local, Color color, int page) {
    WorldQuad quad;
    quad.id = _id;
    quad.color = color;
    quad.page = page;
    for (size_t i = 0; i < 4; ++i) {
      quad.position[i] = Vector3(_matrix * Vector4(local.position[i], 0, 1));
      quad.uv[i] = local.uv[i];
    }
    _out.push_back(quad);
  }

 private:
  Matrix4x4 _matrix;
  uint64_t _id;
  std::vector<WorldQuad>& _out;
};

}  // namespace

void AppendWorldCanvases(Engine& engine, SpriteSource& sprites, GlyphCache& glyphs,
                         const DrawCamera& camera, std::vector<WorldQuad>& out) {
  // A copy: nothing here should change the hierarchy, but the list must not move under the walk.
  const std::vector<Graphic*> graphics = GraphicRegistry::For(engine).GraphicsInDrawOrder();
  for (Graphic* graphic : graphics) {
    const auto* rect = graphic->gameObject().GetComponent<RectTransform>();
    if (!rect || !graphic->isActiveAndEnabled() || !graphic->canvas()->isWorldSpace())
      continue;
    // Mirrored as a whole, in the root canvas's plane, so that its layout keeps its places.
    const Matrix4x4 plane = graphic->canvas()->rootCanvas().transform().localToWorldMatrix();
    WorldQuadSink sink(*graphic, ReadableReflection(camera, plane), out);
    EmitGraphicQuads(*graphic, rect->rect(), sprites, glyphs, sink);
  }
}

}  // namespace engine
