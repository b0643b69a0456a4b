#pragma once
// FrameRenderer: draws a DrawList through a GpuDevice. Pass one draws the 3D scene (sky, meshes,
// particles, world quads) into an offscreen target at the render resolution; pass two draws the
// UI into the same target, mapped from the logical UI size, so the render resolution never moves
// a button; Present scales the target onto the drawable, letterboxed.
//
// Draw calls: meshes are transformed to world space on the CPU and drawn in one call for the
// opaque ones and one for the transparent ones; particles and world quads share one call per
// atlas page; the UI batches neighbouring quads until page or clip changes (painter's order).
//
// ID mode draws every object in a flat colour made from its instance id (IdColor), unlit and
// without blending, so a test can read which object covers a pixel.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/draw/Atlas.h"
#include "engine/draw/DrawList.h"
#include "engine/draw/UiBatcher.h"
#include "engine/gpu/GpuDevice.h"

namespace engine::gpu {

enum class RenderMode { Color, Ids };

class MeshGeometryCache;

class FrameRenderer {
 public:
  explicit FrameRenderer(GpuDevice& device);
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // False (logged once) when the device could not make the renderer's shaders.
  bool ok() const { return _ok; }

  void Render(const DrawList& list, const Atlas& atlas, int width, int height,
              RenderMode mode = RenderMode::Color);
  // The last rendered target, RGBA8, rows top to bottom.
  std::vector<uint8_t> ReadTarget();
  void Present(int drawableWidth, int drawableHeight);

  int targetWidth() const { return _width; }
  int targetHeight() const { return _height; }

  static Color IdColor(uint64_t id);
  static uint64_t IdAt(const std::vector<uint8_t>& rgba, int width, int x, int y);

 private:
  struct MeshScratch;
  struct Stream {
    Buffer vertices;
    Buffer indices;
    size_t vertexCapacity = 0;
    size_t indexCapacity = 0;
  };
  void MakePipelines();
  void EnsureTarget(int width, int height);
  void UploadAtlas(const Atlas& atlas);
  void DrawSky(const DrawList& list);
  void DrawMeshes(const DrawList& list, RenderMode mode);
  void DrawWorldQuads(const DrawList& list, RenderMode mode);
  void DrawUi(const DrawList& list, RenderMode mode);
  Image PageImage(int page) const;
  void Upload(Stream& stream, const void* vertices, size_t vertexBytes,
              const std::vector<uint32_t>& indices);

  GpuDevice& _device;
  std::unique_ptr<MeshGeometryCache> _geometry;
  std::unique_ptr<MeshScratch> _meshScratch;
  bool _ok = false;
  Shader _meshShader, _quadShader, _skyShader, _blitShader;
  Pipeline _opaque, _transparent, _worldQuads, _ui, _uiPremultiplied, _sky, _blit;
  UiBatcher _uiBatcher;
  Buffer _fullScreen;
  Stream _meshStream, _transparentStream, _quadStream, _uiStream;
  Image _color, _depth;
  Pass _pass;
  int _width = 0, _height = 0;
  struct PageTexture {
    Image image;
    uint64_t version = 0;
  };
  std::vector<PageTexture> _pages;
  Vector2 _whiteUv{0.0f};
};

}  // namespace engine::gpu
