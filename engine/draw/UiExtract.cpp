#include "engine/draw/UiExtract.h"

#include <algorithm>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/draw/GraphicQuads.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// The clip of a maskable graphic: the intersection of the rects of the masks above it, up to a
// canvas that sorts on its own (the raycaster's IsMaskedAt walk). Masks are axis-aligned: a
// rotated mask clips to its screen bounding box.
std::optional<Rect> UiMaskClip(const Graphic& graphic) {
  std::optional<Rect> clip;
  if (!graphic.maskable())
    return clip;
  for (const GameObject* object = &graphic.gameObject(); object;) {
    for (const Mask* mask : object->GetComponents<Mask>()) {
      if (!mask->isActiveAndEnabled())
        continue;
      const auto* rect = object->GetComponent<RectTransform>();
      const Rect r = rect ? rect->screenRect() : Rect{};
      if (!clip) {
        clip = r;
        continue;
      }
      const float x0 = std::max(clip->x, r.x), y0 = std::max(clip->y, r.y);
      const float x1 = std::min(clip->x + clip->width, r.x + r.width);
      const float y1 = std::min(clip->y + clip->height, r.y + r.height);
      clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    const Canvas* canvas = object->GetComponent<Canvas>();
    if (canvas && canvas->enabled() && canvas->overrideSorting())
      break;
    const Transform* parent = object->transform().parent();
    object = parent ? &parent->gameObject() : nullptr;
  }
  return clip;
}

bool UiHidesOwnGraphic(const GameObject& object) {
  for (const Mask* mask : object.GetComponents<Mask>())
    if (mask->isActiveAndEnabled() && !mask->showMaskGraphic())
      return true;
  return false;
}

// Emits one graphic's quads: local-space corners through its transform, culled against its clip.
class UiQuadSink {
 public:
  UiQuadSink(const Graphic& graphic, const std::optional<Rect>& clip, std::vector<UiQuad>& out)
      : _matrix(graphic.transform().localToWorldMatrix()),
        _id(graphic.gameObject().GetInstanceID()),
        _clip(clip),
        _out(out) {}

  void Add(const LocalQuad& local, Color color, int page) {
    UiQuad quad;
    quad.id = _id;
    quad.color = color;
    quad.page = page;
    Vector2 low(0.0f), high(0.0f);
    for (size_t i = 0; i < 4; ++i) {
      const Vector4 world = _matrix * Vector4(local.position[i], 0, 1);
      quad.position[i] = Vector2(world);
      quad.uv[i] = local.uv[i];
      low = i == 0 ? quad.position[i] : glm::min(low, quad.position[i]);
      high = i == 0 ? quad.position[i] : glm::max(high, quad.position[i]);
    }
    if (_clip) {
      const Rect& c = *_clip;
      if (c.width <= 0 || c.height <= 0 || high.x <= c.x || high.y <= c.y ||
          low.x >= c.x + c.width || low.y >= c.y + c.height)
        return;
      quad.clip = Vector4(c.x, c.y, c.width, c.height);
    }
    _out.push_back(quad);
  }

 private:
  Matrix4x4 _matrix;
  uint64_t _id;
  std::optional<Rect> _clip;
  std::vector<UiQuad>& _out;
};

}  // namespace

void ExtractUi(Engine& engine, SpriteSource& sprites, Atlas& atlas, DrawList& out) {
  GlyphCache glyphs(atlas);
  ExtractUi(engine, sprites, glyphs, out);
}

void ExtractUi(Engine& engine, SpriteSource& sprites, GlyphCache& glyphs, DrawList& out) {
  out.uiSize = Canvas::ScreenSize();
  // A copy: nothing here should change the hierarchy, but the list must not move under the walk.
  const std::vector<Graphic*> graphics = GraphicRegistry::For(engine).GraphicsInDrawOrder();
  for (Graphic* graphic : graphics) {
    // A graphic without a RectTransform has no rect yet (hit tests would add one).
    const auto* rect = graphic->gameObject().GetComponent<RectTransform>();
    if (!rect || !graphic->isActiveAndEnabled() || UiHidesOwnGraphic(graphic->gameObject()) ||
        graphic->canvas()->isWorldSpace())
      continue;
    UiQuadSink sink(*graphic, UiMaskClip(*graphic), out.ui);
    EmitGraphicQuads(*graphic, rect->rect(), sprites, glyphs, sink);
  }
}

}  // namespace engine
