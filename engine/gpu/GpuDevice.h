#pragma once
// GpuDevice: the renderer's seam to a GPU, in the style of sokol_gfx: resources made from
// descriptions and named by small handles; a frame is passes of pipelines, bindings, uniforms and
// draws; one readback call. GlDevice implements it on OpenGL 3.3 core and OpenGL ES 3.0 (only the
// shaders' version header differs); RecordingDevice records the calls for tests.
//
// Rules:
// - Handles are never reused within a device; 0 is no resource. A failed Make returns 0 and logs
//   one error naming the resource's label and the reason (a shader's compile log, a GL error).
// - Draws outside a pass, or with no pipeline applied, are refused (logged once per frame).
// - Uniforms are one block of floats per shader stage, as the shader declares it (std140-like
//   order of vec4s); ApplyUniforms copies them.
// - ReadPixels reads an image of a pass (or the default target with image 0) as RGBA8, rows top
//   to bottom, after the commands before it have finished.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine::gpu {

struct Buffer { uint32_t id = 0; };
struct Image { uint32_t id = 0; };
struct Shader { uint32_t id = 0; };
struct Pipeline { uint32_t id = 0; };
struct Pass { uint32_t id = 0; };

enum class BufferType { Vertex, Index };
enum class Usage { Immutable, Dynamic, Stream };  // stream: rewritten every frame
enum class PixelFormat { RGBA8, Depth24Stencil8 };
enum class Filter { Nearest, Linear };
enum class VertexFormat { Float2, Float3, Float4, UByte4N };
enum class IndexType { None, UInt16, UInt32 };
enum class CullMode { None, Back, Front };
enum class BlendMode { Opaque, Alpha, PremultipliedAlpha };
enum class CompareFunc { Always, Less, LessEqual };

struct BufferDesc {
  BufferType type = BufferType::Vertex;
  Usage usage = Usage::Immutable;
  size_t size = 0;              // bytes; with data: data's size
  const void* data = nullptr;   // immutable buffers need it
  std::string label;
};

struct ImageDesc {
  int width = 0, height = 0;
  PixelFormat format = PixelFormat::RGBA8;
  Filter filter = Filter::Linear;
  bool renderTarget = false;
  Usage usage = Usage::Immutable;
  const void* data = nullptr;  // RGBA8 rows top to bottom; null: undefined contents
  std::string label;
};

struct VertexAttribute {
  std::string name;  // the shader's input name
  VertexFormat format = VertexFormat::Float3;
  int offset = 0;
};

struct ShaderDesc {
  // GLSL bodies without the #version line: the device adds "#version 330 core" or
  // "#version 300 es" with precision statements.
  std::string vertexSource;
  std::string fragmentSource;
  std::vector<std::string> textures;  // sampler names, bound in this order
  size_t vertexUniformBytes = 0;      // the "vs_params" block, vec4 aligned
  size_t fragmentUniformBytes = 0;    // the "fs_params" block
  std::string label;
};

struct PipelineDesc {
  Shader shader;
  std::vector<VertexAttribute> attributes;
  int stride = 0;
  IndexType indexType = IndexType::None;
  CullMode cull = CullMode::Back;
  bool depthTest = true;
  bool depthWrite = true;
  CompareFunc depthCompare = CompareFunc::LessEqual;
  BlendMode blend = BlendMode::Opaque;
  std::string label;
};

struct PassDesc {
  Image color;
  Image depth;  // may be 0
  std::string label;
};

struct PassAction {
  bool clearColor = true;
  Color color{0, 0, 0, 1};
  bool clearDepth = true;
  float depth = 1;
};

struct Bindings {
  Buffer vertexBuffer;
  size_t vertexOffset = 0;
  Buffer indexBuffer;
  std::vector<Image> images;  // in the shader's texture order
};

struct ScissorRect {
  int x = 0, y = 0, width = 0, height = 0;  // pixels of the pass, origin bottom-left
};

struct FrameStats {
  int passes = 0;
  int draws = 0;
  int pipelineChanges = 0;
  size_t uploadedBytes = 0;
};

class GpuDevice {
 public:
  virtual ~GpuDevice() = default;

  virtual Buffer MakeBuffer(const BufferDesc& desc) = 0;
  virtual void UpdateBuffer(Buffer buffer, const void* data, size_t size) = 0;
  virtual Image MakeImage(const ImageDesc& desc) = 0;
  // Replaces a region of an RGBA8 image (x, y from the top-left), rows top to bottom.
  virtual void UpdateImage(Image image, int x, int y, int width, int height,
                           const void* rgba) = 0;
  virtual Shader MakeShader(const ShaderDesc& desc) = 0;
  virtual Pipeline MakePipeline(const PipelineDesc& desc) = 0;
  virtual Pass MakePass(const PassDesc& desc) = 0;
  virtual void Destroy(Buffer buffer) = 0;
  virtual void Destroy(Image image) = 0;
  virtual void Destroy(Shader shader) = 0;
  virtual void Destroy(Pipeline pipeline) = 0;
  virtual void Destroy(Pass pass) = 0;

  // pass 0: the default target (the window's drawable) of width x height pixels.
  virtual void BeginPass(Pass pass, const PassAction& action, int width, int height) = 0;
  virtual void ApplyViewport(int x, int y, int width, int height) = 0;
  virtual void ApplyScissor(const ScissorRect& rect, bool enabled) = 0;
  virtual void ApplyPipeline(Pipeline pipeline) = 0;
  virtual void ApplyBindings(const Bindings& bindings) = 0;
  virtual void ApplyUniforms(bool fragment, std::span<const float> values) = 0;
  virtual void Draw(int first, int count, int instances = 1) = 0;
  virtual void EndPass() = 0;
  // Ends the frame: stats() then describe it, and start again from zero.
  virtual void Commit() = 0;

  virtual std::vector<uint8_t> ReadPixels(Image image, int width, int height) = 0;
  virtual const FrameStats& stats() const = 0;  // of the last committed frame
  virtual std::string name() const = 0;          // "GL 3.3 core", "GLES 3.0", "recording"
};

}  // namespace engine::gpu
