#include "engine/gpu/FrameRenderer.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/draw/UiBatcher.h"
#include "engine/gpu/FrameShaders.h"
#include "engine/gpu/MeshGeometryCache.h"
#include "engine/log/Debug.h"

namespace engine::gpu {
namespace {

struct MeshVertex {
  float position[3];
  float normal[3];
  uint8_t color[4];
};
static_assert(sizeof(MeshVertex) == 28);

struct QuadVertex {
  float position[3];
  float uv[2];
  uint8_t color[4];
};
static_assert(sizeof(QuadVertex) == 24);

void PackColor(const Color& color, uint8_t out[4]) {
  const float channels[4] = {color.r, color.g, color.b, color.a};
  for (int i = 0; i < 4; ++i)
    out[i] = uint8_t(std::clamp(channels[i], 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::vector<float> Columns(const Matrix4x4& matrix) {
  std::vector<float> values(16);
  std::memcpy(values.data(), &matrix[0][0], sizeof(float) * 16);
  return values;
}

void AppendQuad(std::vector<QuadVertex>& vertices, std::vector<uint32_t>& indices,
                const Vector3 (&corners)[4], const Vector2 (&uv)[4], const Color& color) {
  const auto base = uint32_t(vertices.size());
  for (int i = 0; i < 4; ++i) {
    QuadVertex vertex{{corners[i].x, corners[i].y, corners[i].z}, {uv[i].x, uv[i].y}, {}};
    PackColor(color, vertex.color);
    vertices.push_back(vertex);
  }
  for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
    indices.push_back(base + index);
}

PipelineDesc MeshPipeline(Shader shader, bool transparent) {
  PipelineDesc desc;
  desc.shader = shader;
  desc.attributes = {{"position", VertexFormat::Float3, 0},
                     {"normal", VertexFormat::Float3, 12},
                     {"color0", VertexFormat::UByte4N, 24}};
  desc.stride = sizeof(MeshVertex);
  desc.indexType = IndexType::UInt32;
  desc.cull = CullMode::Back;
  desc.depthWrite = !transparent;
  desc.blend = transparent ? BlendMode::Alpha : BlendMode::Opaque;
  desc.label = transparent ? "transparent meshes" : "opaque meshes";
  return desc;
}

PipelineDesc QuadPipeline(Shader shader, bool depthTest, const char* label) {
  PipelineDesc desc;
  desc.shader = shader;
  desc.attributes = {{"position", VertexFormat::Float3, 0},
                     {"texcoord0", VertexFormat::Float2, 12},
                     {"color0", VertexFormat::UByte4N, 20}};
  desc.stride = sizeof(QuadVertex);
  desc.indexType = IndexType::UInt32;
  desc.cull = CullMode::None;
  desc.depthTest = depthTest;
  desc.depthWrite = false;
  desc.blend = BlendMode::Alpha;
  desc.label = label;
  return desc;
}

PipelineDesc UiPipeline(Shader shader, BlendMode blend, const char* label) {
  PipelineDesc desc = QuadPipeline(shader, false, label);
  desc.attributes = {{"position", VertexFormat::Float2, 0},
                     {"texcoord0", VertexFormat::Float2, 8},
                     {"color0", VertexFormat::UByte4N, 16}};
  desc.stride = sizeof(UiVertex);
  desc.blend = blend;
  return desc;
}

PipelineDesc FullScreenPipeline(Shader shader, const char* label) {
  PipelineDesc desc;
  desc.shader = shader;
  desc.attributes = {{"position", VertexFormat::Float2, 0}};
  desc.stride = 8;
  desc.cull = CullMode::None;
  desc.depthTest = false;
  desc.depthWrite = false;
  desc.label = label;
  return desc;
}

}  // namespace

// The opaque and transparent mesh streams, kept between frames: a scene's meshes make tens of
// thousands of vertices each frame, and growing fresh arrays to that size every frame costs more
// than transforming them.
struct FrameRenderer::MeshScratch {
  std::vector<MeshVertex> vertices[2];
  std::vector<uint32_t> indices[2];
};

FrameRenderer::FrameRenderer(GpuDevice& device)
    : _device(device),
      _geometry(std::make_unique<MeshGeometryCache>()),
      _meshScratch(std::make_unique<MeshScratch>()) {
  MakePipelines();
}

FrameRenderer::~FrameRenderer() {
  for (const PageTexture& page : _pages)
    _device.Destroy(page.image);
  for (Stream* stream : {&_meshStream, &_transparentStream, &_quadStream, &_uiStream}) {
    _device.Destroy(stream->vertices);
    _device.Destroy(stream->indices);
  }
  _device.Destroy(_pass);
  _device.Destroy(_color);
  _device.Destroy(_depth);
  _device.Destroy(_fullScreen);
  for (Pipeline pipeline : {_opaque, _transparent, _worldQuads, _ui, _uiPremultiplied, _sky, _blit})
    _device.Destroy(pipeline);
  for (Shader shader : {_meshShader, _quadShader, _skyShader, _blitShader})
    _device.Destroy(shader);
}

void FrameRenderer::MakePipelines() {
  _meshShader = _device.MakeShader(
      {shaders::MeshVertex, shaders::MeshFragment, {}, 4 * 16, 5 * 16, "mesh shader"});
  _quadShader = _device.MakeShader(
      {shaders::QuadVertex, shaders::QuadFragment, {"page"}, 4 * 16, 16, "quad shader"});
  _skyShader =
      _device.MakeShader({shaders::SkyVertex, shaders::SkyFragment, {}, 0, 8 * 16, "sky shader"});
  _blitShader = _device.MakeShader(
      {shaders::BlitVertex, shaders::BlitFragment, {"target"}, 0, 0, "blit shader"});
  _opaque = _device.MakePipeline(MeshPipeline(_meshShader, false));
  _transparent = _device.MakePipeline(MeshPipeline(_meshShader, true));
  _worldQuads = _device.MakePipeline(QuadPipeline(_quadShader, true, "world quads"));
  _ui = _device.MakePipeline(UiPipeline(_quadShader, BlendMode::Alpha, "ui"));
  _uiPremultiplied = _device.MakePipeline(
      UiPipeline(_quadShader, BlendMode::PremultipliedAlpha, "ui premultiplied"));
  _sky = _device.MakePipeline(FullScreenPipeline(_skyShader, "sky"));
  _blit = _device.MakePipeline(FullScreenPipeline(_blitShader, "present"));
  // One triangle covering the whole target.
  const float corners[] = {-1, -1, 3, -1, -1, 3};
  _fullScreen = _device.MakeBuffer(
      {BufferType::Vertex, Usage::Immutable, sizeof(corners), corners, "full-screen triangle"});
  _ok = _meshShader.id && _quadShader.id && _skyShader.id && _blitShader.id && _opaque.id &&
        _transparent.id && _worldQuads.id && _ui.id && _uiPremultiplied.id && _sky.id && _blit.id &&
        _fullScreen.id;
  if (!_ok)
    Debug::LogError(
        "FrameRenderer: the GPU could not make the renderer's pipelines; nothing "
        "will be drawn");
}

void FrameRenderer::EnsureTarget(int width, int height) {
  if (width == _width && height == _height && _pass.id)
    return;
  _device.Destroy(_pass);
  _device.Destroy(_color);
  _device.Destroy(_depth);
  _width = width;
  _height = height;
  _color = _device.MakeImage({width, height, PixelFormat::RGBA8, Filter::Linear, true,
                              Usage::Immutable, nullptr, "frame colour"});
  _depth = _device.MakeImage({width, height, PixelFormat::Depth24Stencil8, Filter::Nearest, true,
                              Usage::Immutable, nullptr, "frame depth"});
  _pass = _device.MakePass({_color, _depth, "frame"});
}

void FrameRenderer::UploadAtlas(const Atlas& atlas) {
  _whiteUv = atlas.whiteUv();
  const auto& pages = atlas.pages();
  for (size_t i = 0; i < pages.size(); ++i) {
    const AtlasPage& page = pages[i];
    if (i == _pages.size()) {
      _pages.push_back({_device.MakeImage({page.size, page.size, PixelFormat::RGBA8, Filter::Linear,
                                           false, Usage::Dynamic, page.rgba.data(), "atlas page"}),
                        page.version});
      continue;
    }
    if (_pages[i].version != page.version) {
      _device.UpdateImage(_pages[i].image, 0, 0, page.size, page.size, page.rgba.data());
      _pages[i].version = page.version;
    }
  }
}

void FrameRenderer::Upload(Stream& stream, const void* vertices, size_t vertexBytes,
                           const std::vector<uint32_t>& indices) {
  const size_t indexBytes = indices.size() * sizeof(uint32_t);
  if (vertexBytes > stream.vertexCapacity) {
    _device.Destroy(stream.vertices);
    stream.vertexCapacity = std::max<size_t>(vertexBytes * 2, 64 * 1024);
    stream.vertices = _device.MakeBuffer(
        {BufferType::Vertex, Usage::Stream, stream.vertexCapacity, nullptr, "vertex stream"});
  }
  if (indexBytes > stream.indexCapacity) {
    _device.Destroy(stream.indices);
    stream.indexCapacity = std::max<size_t>(indexBytes * 2, 16 * 1024);
    stream.indices = _device.MakeBuffer(
        {BufferType::Index, Usage::Stream, stream.indexCapacity, nullptr, "index stream"});
  }
  _device.UpdateBuffer(stream.vertices, vertices, vertexBytes);
  _device.UpdateBuffer(stream.indices, indices.data(), indexBytes);
}

void FrameRenderer::Render(const DrawList& list, const Atlas& atlas, int width, int height,
                           RenderMode mode) {
  if (!_ok || width <= 0 || height <= 0)
    return;
  EnsureTarget(width, height);
  UploadAtlas(atlas);
  PassAction action;
  const bool sky = list.camera.skybox && mode == RenderMode::Color;
  action.color = mode == RenderMode::Ids ? Color(0, 0, 0, 1) : list.camera.background;
  _device.BeginPass(_pass, action, width, height);
  _device.ApplyViewport(0, 0, width, height);
  if (sky)
    DrawSky(list);
  DrawMeshes(list, mode);
  DrawWorldQuads(list, mode);
  DrawUi(list, mode);
  _device.EndPass();
}

void FrameRenderer::DrawSky(const DrawList& list) {
  const Matrix4x4 inverse = glm::inverse(list.camera.projection * list.camera.view);
  std::vector<float> params = Columns(inverse);
  for (const Color& color : {list.sky.top, list.sky.horizon, list.sky.ground})
    params.insert(params.end(), {color.r, color.g, color.b, color.a});
  params.insert(params.end(), {list.sky.exposure, 0, 0, 0});
  _device.ApplyPipeline(_sky);
  _device.ApplyBindings({_fullScreen, 0, {}, {}});
  _device.ApplyUniforms(true, params);
  _device.Draw(0, 3);
}

void FrameRenderer::DrawMeshes(const DrawList& list, RenderMode mode) {
  auto& vertices = _meshScratch->vertices;
  auto& indices = _meshScratch->indices;
  for (int layer = 0; layer < 2; ++layer) {
    vertices[layer].clear();
    indices[layer].clear();
  }
  for (const MeshDraw& draw : list.meshes) {
    const LocalMesh& mesh = _geometry->Get(draw);
    const int layer = draw.transparent && mode == RenderMode::Color ? 1 : 0;
    const auto base = uint32_t(vertices[layer].size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(draw.world)));
    uint8_t color[4];
    PackColor(mode == RenderMode::Ids ? IdColor(draw.id) : draw.color, color);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
      const Vector3 p = Vector3(draw.world * Vector4(mesh.positions[i], 1.0f));
      const Vector3 n = glm::normalize(normalMatrix * mesh.normals[i]);
      vertices[layer].push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {}});
      std::memcpy(vertices[layer].back().color, color, 4);
    }
    for (uint32_t index : mesh.indices)
      indices[layer].push_back(base + index);
  }
  const Matrix4x4 viewProjection = list.camera.projection * list.camera.view;
  std::vector<float> light = {0, -1, 0, 0, 0, 0, 0, 0};
  if (!list.lights.empty()) {
    const DrawLight& key = list.lights.front();
    const Color c = key.color * key.intensity;
    light = {key.direction.x, key.direction.y, key.direction.z, 0, c.r, c.g, c.b, 1};
  }
  std::vector<float> fragment = light;
  fragment.insert(fragment.end(), {list.ambient.r, list.ambient.g, list.ambient.b, 1});
  fragment.insert(fragment.end(),
                  {list.camera.position.x, list.camera.position.y, list.camera.position.z, 1});
  fragment.insert(fragment.end(), {mode == RenderMode::Ids ? 1.0f : 0.0f, 0, 0, 0});
  Stream* streams[2] = {&_meshStream, &_transparentStream};
  const Pipeline pipelines[2] = {_opaque, _transparent};
  for (int layer = 0; layer < 2; ++layer) {
    if (indices[layer].empty())
      continue;
    Upload(*streams[layer], vertices[layer].data(), vertices[layer].size() * sizeof(MeshVertex),
           indices[layer]);
    _device.ApplyPipeline(pipelines[layer]);
    _device.ApplyBindings({streams[layer]->vertices, 0, streams[layer]->indices, {}});
    _device.ApplyUniforms(false, Columns(viewProjection));
    _device.ApplyUniforms(true, fragment);
    _device.Draw(0, int(indices[layer].size()));
  }
}

void FrameRenderer::DrawWorldQuads(const DrawList& list, RenderMode mode) {
  // Particles face the camera: the view's right and up axes in world space.
  const Matrix4x4& view = list.camera.view;
  const Vector3 right(view[0][0], view[1][0], view[2][0]);
  const Vector3 up(view[0][1], view[1][1], view[2][1]);
  struct Tagged {
    int page;
    Vector3 corners[4];
    Vector2 uv[4];
    Color color;
  };
  std::vector<Tagged> quads;
  quads.reserve(list.particles.size() + list.worldQuads.size());
  for (const ParticleDraw& particle : list.particles) {
    const float angle = glm::radians(particle.rotation);
    const Vector3 r = (right * std::cos(angle) + up * std::sin(angle)) * (particle.size / 2);
    const Vector3 u = (up * std::cos(angle) - right * std::sin(angle)) * (particle.size / 2);
    Tagged quad{0,
                {particle.position - r - u, particle.position + r - u, particle.position + r + u,
                 particle.position - r + u},
                {},
                mode == RenderMode::Ids ? IdColor(particle.id) : particle.color};
    for (Vector2& uv : quad.uv)
      uv = _whiteUv;
    quads.push_back(quad);
  }
  for (const WorldQuad& source : list.worldQuads) {
    Tagged quad{source.page, {}, {}, mode == RenderMode::Ids ? IdColor(source.id) : source.color};
    std::copy(std::begin(source.position), std::end(source.position), quad.corners);
    std::copy(std::begin(source.uv), std::end(source.uv), quad.uv);
    quads.push_back(quad);
  }
  if (quads.empty())
    return;
  std::stable_sort(quads.begin(), quads.end(),
                   [](const Tagged& a, const Tagged& b) { return a.page < b.page; });
  std::vector<QuadVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<std::pair<int, int>> runs;  // page, first index
  for (const Tagged& quad : quads) {
    if (runs.empty() || runs.back().first != quad.page)
      runs.emplace_back(quad.page, int(indices.size()));
    AppendQuad(vertices, indices, quad.corners, quad.uv, quad.color);
  }
  Upload(_quadStream, vertices.data(), vertices.size() * sizeof(QuadVertex), indices);
  _device.ApplyPipeline(_worldQuads);
  _device.ApplyUniforms(false, Columns(list.camera.projection * list.camera.view));
  _device.ApplyUniforms(true, std::vector<float>{mode == RenderMode::Ids ? 1.0f : 0.0f, 0, 0, 0});
  for (size_t i = 0; i < runs.size(); ++i) {
    const int end = i + 1 < runs.size() ? runs[i + 1].second : int(indices.size());
    _device.ApplyBindings(
        {_quadStream.vertices, 0, _quadStream.indices, {PageImage(runs[i].first)}});
    _device.Draw(runs[i].second, end - runs[i].second);
  }
}

void FrameRenderer::DrawUi(const DrawList& list, RenderMode mode) {
  if (list.ui.empty())
    return;
  if (mode == RenderMode::Ids) {
    std::vector<UiQuad> flat = list.ui;
    for (UiQuad& quad : flat)
      quad.color = IdColor(quad.id);
    _uiBatcher.Build(flat);
  } else {
    _uiBatcher.Build(list.ui);
  }
  const auto& vertices = _uiBatcher.vertices();
  Upload(_uiStream, vertices.data(), vertices.size() * sizeof(UiVertex), _uiBatcher.indices());
  const Matrix4x4 projection = glm::ortho(0.0f, list.uiSize.x, 0.0f, list.uiSize.y, -1.0f, 1.0f);
  const float sx = float(_width) / list.uiSize.x;
  const float sy = float(_height) / list.uiSize.y;
  Pipeline applied{};
  for (const UiBatch& batch : _uiBatcher.batches()) {
    const Pipeline pipeline =
        batch.blend == UiBlend::PremultipliedAlpha && mode == RenderMode::Color ? _uiPremultiplied
                                                                                : _ui;
    if (pipeline.id != applied.id) {
      _device.ApplyPipeline(pipeline);
      _device.ApplyUniforms(false, Columns(projection));
      _device.ApplyUniforms(true,
                            std::vector<float>{mode == RenderMode::Ids ? 1.0f : 0.0f, 0, 0, 0});
      applied = pipeline;
    }
    const int x0 = int(std::floor(batch.clip.x * sx)), y0 = int(std::floor(batch.clip.y * sy));
    const int x1 = int(std::ceil((batch.clip.x + batch.clip.z) * sx));
    const int y1 = int(std::ceil((batch.clip.y + batch.clip.w) * sy));
    _device.ApplyScissor({x0, y0, x1 - x0, y1 - y0}, batch.clipped());
    _device.ApplyBindings({_uiStream.vertices, 0, _uiStream.indices, {PageImage(batch.page)}});
    _device.Draw(batch.firstIndex(), batch.indexCount());
  }
  _device.ApplyScissor({}, false);
}

Image FrameRenderer::PageImage(int page) const {
  return page >= 0 && size_t(page) < _pages.size() ? _pages[size_t(page)].image : Image{};
}

std::vector<uint8_t> FrameRenderer::ReadTarget() {
  return _device.ReadPixels(_color, _width, _height);
}

void FrameRenderer::Present(int drawableWidth, int drawableHeight) {
  if (!_ok || !_color.id || drawableWidth <= 0 || drawableHeight <= 0)
    return;
  // Letterbox: the largest rect of the target's aspect inside the drawable, centred.
  const double scale = std::min(double(drawableWidth) / _width, double(drawableHeight) / _height);
  const int w = int(_width * scale), h = int(_height * scale);
  PassAction action;
  action.color = Color(0, 0, 0, 1);
  _device.BeginPass(Pass{}, action, drawableWidth, drawableHeight);
  _device.ApplyViewport((drawableWidth - w) / 2, (drawableHeight - h) / 2, w, h);
  _device.ApplyPipeline(_blit);
  _device.ApplyBindings({_fullScreen, 0, {}, {_color}});
  _device.Draw(0, 3);
  _device.EndPass();
}

Color FrameRenderer::IdColor(uint64_t id) {
  return Color(float(id & 0xff) / 255.0f, float((id >> 8) & 0xff) / 255.0f,
               float((id >> 16) & 0xff) / 255.0f, 1.0f);
}

uint64_t FrameRenderer::IdAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
  return uint64_t(rgba[at]) | uint64_t(rgba[at + 1]) << 8 | uint64_t(rgba[at + 2]) << 16;
}

}  // namespace engine::gpu
