#include "engine/gpu/RecordingDevice.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cstring>

#include "engine/log/Debug.h"

namespace engine::gpu {

namespace {

const char* RecUsage(Usage usage) {
  switch (usage) {
    case Usage::Immutable:
      return "immutable";
    case Usage::Dynamic:
      return "dynamic";
    case Usage::Stream:
      return "stream";
  }
  return "?";
}

const char* RecFormat(VertexFormat format) {
  switch (format) {
    case VertexFormat::Float2:
      return "float2";
    case VertexFormat::Float3:
      return "float3";
    case VertexFormat::Float4:
      return "float4";
    case VertexFormat::UByte4N:
      return "ubyte4n";
  }
  return "?";
}

const char* RecBlend(BlendMode blend) {
  switch (blend) {
    case BlendMode::Opaque:
      return "opaque";
    case BlendMode::Alpha:
      return "alpha";
    case BlendMode::PremultipliedAlpha:
      return "premultiplied";
  }
  return "?";
}

const char* RecCompare(CompareFunc func) {
  switch (func) {
    case CompareFunc::Always:
      return "always";
    case CompareFunc::Less:
      return "less";
    case CompareFunc::LessEqual:
      return "lequal";
  }
  return "?";
}

const char* RecCull(CullMode cull) {
  switch (cull) {
    case CullMode::None:
      return "none";
    case CullMode::Back:
      return "back";
    case CullMode::Front:
      return "front";
  }
  return "?";
}

const char* RecIndex(IndexType type) {
  switch (type) {
    case IndexType::None:
      return "none";
    case IndexType::UInt16:
      return "u16";
    case IndexType::UInt32:
      return "u32";
  }
  return "?";
}

}  // namespace

RecordedCall& RecordingDevice::Record(std::string op, uint32_t handle, std::string line) {
  _calls.push_back({std::move(op), handle, {}, {}, {}, false, false, std::move(line)});
  return _calls.back();
}

void RecordingDevice::Refuse(RecordedCall& call, std::string_view why) {
  call.refused = true;
  call.line += fmt::format(" (refused: {})", why);
  if (_refusedThisFrame)
    return;
  _refusedThisFrame = true;
  Debug::LogError(fmt::format("recording: {} refused: {}", call.op, why));
}

Buffer RecordingDevice::MakeBuffer(const BufferDesc& desc) {
  bool ok = desc.size > 0 && (desc.usage != Usage::Immutable || desc.data);
  BufferDesc kept = desc;
  kept.data = nullptr;
  uint32_t id = ok ? _buffers.Add(kept) : 0;
  auto& call = Record("MakeBuffer", id,
                      fmt::format("MakeBuffer #{} '{}' {} {} {} bytes", id, desc.label,
                                  desc.type == BufferType::Index ? "index" : "vertex",
                                  RecUsage(desc.usage), desc.size));
  if (!ok)
    Refuse(call, desc.size == 0 ? "size 0" : "an immutable buffer needs data");
  else if (desc.data)
    _stats.uploadedBytes += desc.size;
  return {id};
}

void RecordingDevice::UpdateBuffer(Buffer buffer, const void* data, size_t size) {
  const BufferDesc* found = _buffers.Find(buffer.id);
  auto& call =
      Record("UpdateBuffer", buffer.id, fmt::format("UpdateBuffer #{} {} bytes", buffer.id, size));
  if (!found || found->usage == Usage::Immutable || size > found->size || !data)
    return Refuse(call, !found                             ? "no such buffer"
                        : found->usage == Usage::Immutable ? "the buffer is immutable"
                                                           : "more bytes than it holds");
  _stats.uploadedBytes += size;
}

Image RecordingDevice::MakeImage(const ImageDesc& desc) {
  bool ok = desc.width > 0 && desc.height > 0;
  RecordedImage kept{desc, {}};
  kept.desc.data = nullptr;
  if (ok && desc.format == PixelFormat::RGBA8) {
    kept.rgba.assign(size_t(desc.width) * size_t(desc.height) * 4, 0);
    if (desc.data) {
      std::memcpy(kept.rgba.data(), desc.data, kept.rgba.size());
      _stats.uploadedBytes += kept.rgba.size();
    }
  }
  uint32_t id = ok ? _images.Add(std::move(kept)) : 0;
  auto& call = Record(
      "MakeImage", id,
      fmt::format("MakeImage #{} '{}' {}x{} {} {}{}", id, desc.label, desc.width, desc.height,
                  desc.format == PixelFormat::RGBA8 ? "rgba8" : "depth24stencil8",
                  desc.filter == Filter::Linear ? "linear" : "nearest",
                  desc.renderTarget ? " target" : ""));
  if (!ok)
    Refuse(call, "empty size");
  return {id};
}

void RecordingDevice::UpdateImage(Image image, int x, int y, int width, int height,
                                  const void* rgba) {
  RecordedImage* found = _images.Find(image.id);
  auto& call = Record("UpdateImage", image.id,
                      fmt::format("UpdateImage #{} at {},{} {}x{}", image.id, x, y, width, height));
  call.ints = {x, y, width, height};
  bool inside = found && x >= 0 && y >= 0 && width > 0 && height > 0 &&
                x + width <= found->desc.width && y + height <= found->desc.height;
  if (!inside || found->desc.format != PixelFormat::RGBA8 || !rgba)
    return Refuse(call, !found    ? "no such image"
                        : !inside ? "region outside the image"
                                  : "not an RGBA8 image");
  size_t row = size_t(width) * 4;
  for (int r = 0; r < height; ++r)
    std::memcpy(found->rgba.data() + (size_t(y + r) * size_t(found->desc.width) + size_t(x)) * 4,
                static_cast<const uint8_t*>(rgba) + size_t(r) * row, row);
  _stats.uploadedBytes += row * size_t(height);
}

Shader RecordingDevice::MakeShader(const ShaderDesc& desc) {
  uint32_t id = _shaders.Add(desc);
  Record("MakeShader", id,
         fmt::format("MakeShader #{} '{}' textures [{}] vs {} fs {}", id, desc.label,
                     fmt::join(desc.textures, " "), desc.vertexUniformBytes,
                     desc.fragmentUniformBytes));
  return {id};
}

Pipeline RecordingDevice::MakePipeline(const PipelineDesc& desc) {
  bool ok = _shaders.Find(desc.shader.id) != nullptr;
  uint32_t id = ok ? _pipelines.Add(desc) : 0;
  std::vector<std::string> attributes;
  for (const VertexAttribute& attribute : desc.attributes)
    attributes.push_back(
        fmt::format("{}:{}@{}", attribute.name, RecFormat(attribute.format), attribute.offset));
  auto& call = Record(
      "MakePipeline", id,
      fmt::format("MakePipeline #{} '{}' shader #{} stride {} [{}] index {} cull {} depth {}{} {} "
                  "blend {}",
                  id, desc.label, desc.shader.id, desc.stride, fmt::join(attributes, " "),
                  RecIndex(desc.indexType), RecCull(desc.cull), desc.depthTest ? "test" : "off",
                  desc.depthWrite ? "+write" : "", RecCompare(desc.depthCompare),
                  RecBlend(desc.blend)));
  if (!ok)
    Refuse(call, "no such shader");
  return {id};
}

Pass RecordingDevice::MakePass(const PassDesc& desc) {
  const RecordedImage* color = _images.Find(desc.color.id);
  const RecordedImage* depth = desc.depth.id ? _images.Find(desc.depth.id) : nullptr;
  bool ok = color && color->desc.format == PixelFormat::RGBA8 && (!desc.depth.id || depth) &&
            (!depth || depth->desc.format == PixelFormat::Depth24Stencil8);
  uint32_t id = ok ? _passes.Add(desc) : 0;
  auto& call = Record("MakePass", id,
                      fmt::format("MakePass #{} '{}' color #{} depth #{}", id, desc.label,
                                  desc.color.id, desc.depth.id));
  if (!ok)
    Refuse(call, "a colour RGBA8 image and an optional depth image are needed");
  return {id};
}

void RecordingDevice::Destroy(Buffer buffer) {
  _buffers.Remove(buffer.id);
  Record("DestroyBuffer", buffer.id, fmt::format("Destroy buffer #{}", buffer.id));
}

void RecordingDevice::Destroy(Image image) {
  _images.Remove(image.id);
  Record("DestroyImage", image.id, fmt::format("Destroy image #{}", image.id));
}

void RecordingDevice::Destroy(Shader shader) {
  _shaders.Remove(shader.id);
  Record("DestroyShader", shader.id, fmt::format("Destroy shader #{}", shader.id));
}

void RecordingDevice::Destroy(Pipeline pipeline) {
  _pipelines.Remove(pipeline.id);
  if (_pipeline == pipeline.id)
    _pipeline = 0;
  Record("DestroyPipeline", pipeline.id, fmt::format("Destroy pipeline #{}", pipeline.id));
}

void RecordingDevice::Destroy(Pass pass) {
  _passes.Remove(pass.id);
  Record("DestroyPass", pass.id, fmt::format("Destroy pass #{}", pass.id));
}

void RecordingDevice::BeginPass(Pass pass, const PassAction& action, int width, int height) {
  std::string clear = action.clearColor
                          ? fmt::format(" clear ({} {} {} {})", action.color.r, action.color.g,
                                        action.color.b, action.color.a)
                          : " load";
  if (action.clearDepth)
    clear += fmt::format(" depth {}", action.depth);
  auto& call = Record("BeginPass", pass.id,
                      fmt::format("BeginPass #{} {}x{}{}", pass.id, width, height, clear));
  call.ints = {width, height};
  if (_inPass)
    Refuse(call, "a pass is open");
  else if (pass.id && !_passes.Find(pass.id))
    return Refuse(call, "no such pass");
  _inPass = true;
  _pipeline = 0;
  _bound = false;
  ++_stats.passes;
}

void RecordingDevice::ApplyViewport(int x, int y, int width, int height) {
  auto& call = Record("ApplyViewport", 0, fmt::format("Viewport {} {} {} {}", x, y, width, height));
  call.ints = {x, y, width, height};
  if (!_inPass)
    Refuse(call, "outside a pass");
}

void RecordingDevice::ApplyScissor(const ScissorRect& rect, bool enabled) {
  auto& call =
      Record("ApplyScissor", 0,
             enabled ? fmt::format("Scissor {} {} {} {}", rect.x, rect.y, rect.width, rect.height)
                     : std::string("Scissor off"));
  call.ints = {rect.x, rect.y, rect.width, rect.height, enabled ? 1 : 0};
  if (!_inPass)
    Refuse(call, "outside a pass");
}

void RecordingDevice::ApplyPipeline(Pipeline pipeline) {
  auto& call = Record("ApplyPipeline", pipeline.id, fmt::format("ApplyPipeline #{}", pipeline.id));
  const PipelineDesc* found = _pipelines.Find(pipeline.id);
  if (!_inPass || !found || !_shaders.Find(found->shader.id)) {
    _pipeline = 0;
    return Refuse(call, !_inPass ? "outside a pass"
                        : !found ? "no such pipeline"
                                 : "its shader is gone");
  }
  _bound = false;
  if (_pipeline != pipeline.id)
    ++_stats.pipelineChanges;
  _pipeline = pipeline.id;
}

void RecordingDevice::ApplyBindings(const Bindings& bindings) {
  std::vector<std::string> images;
  for (Image image : bindings.images)
    images.push_back(fmt::format("#{}", image.id));
  auto& call =
      Record("ApplyBindings", bindings.vertexBuffer.id,
             fmt::format("ApplyBindings vb #{}+{} ib #{} images [{}]", bindings.vertexBuffer.id,
                         bindings.vertexOffset, bindings.indexBuffer.id, fmt::join(images, " ")));
  for (Image image : bindings.images)
    call.images.push_back(image.id);
  const PipelineDesc* pipeline = _pipelines.Find(_pipeline);
  _bound = false;
  if (!_inPass || !pipeline)
    return Refuse(call, !_inPass ? "outside a pass" : "no pipeline applied");
  if (!_buffers.Find(bindings.vertexBuffer.id))
    return Refuse(call, "no vertex buffer");
  if (pipeline->indexType != IndexType::None && !_buffers.Find(bindings.indexBuffer.id))
    return Refuse(call, "no index buffer");
  _bound = true;
}

void RecordingDevice::ApplyUniforms(bool fragment, std::span<const float> values) {
  auto& call =
      Record("ApplyUniforms", _pipeline,
             fmt::format("ApplyUniforms {} [{}]", fragment ? "fs" : "vs", fmt::join(values, " ")));
  call.floats.assign(values.begin(), values.end());
  call.fragment = fragment;
  const PipelineDesc* pipeline = _pipelines.Find(_pipeline);
  const ShaderDesc* shader = pipeline ? _shaders.Find(pipeline->shader.id) : nullptr;
  if (!_inPass || !shader)
    return Refuse(call, !_inPass ? "outside a pass" : "no pipeline applied");
  size_t declared = fragment ? shader->fragmentUniformBytes : shader->vertexUniformBytes;
  size_t bytes = values.size() * sizeof(float);
  if (bytes > declared || bytes % 16 != 0)
    Refuse(call, fmt::format("{} bytes, {} declared, whole vec4s", bytes, declared));
}

void RecordingDevice::Draw(int first, int count, int instances) {
  auto& call = Record("Draw", _pipeline, fmt::format("Draw {} {} x{}", first, count, instances));
  call.ints = {first, count, instances};
  if (!_inPass || !_pipelines.Find(_pipeline) || !_bound)
    return Refuse(call, !_inPass                      ? "outside a pass"
                        : !_pipelines.Find(_pipeline) ? "no pipeline applied"
                                                      : "no bindings applied");
  if (count > 0 && instances > 0)
    ++_stats.draws;
}

void RecordingDevice::EndPass() {
  auto& call = Record("EndPass", 0, "EndPass");
  if (!_inPass)
    Refuse(call, "no pass is open");
  _inPass = false;
  _pipeline = 0;
  _bound = false;
}

void RecordingDevice::Commit() {
  auto& call = Record("Commit", 0, "Commit");
  if (_inPass)
    Refuse(call, "a pass is open");
  _inPass = false;
  _lastStats = _stats;
  _stats = {};
  _refusedThisFrame = false;
}

std::vector<uint8_t> RecordingDevice::ReadPixels(Image image, int width, int height) {
  auto& call =
      Record("ReadPixels", image.id, fmt::format("ReadPixels #{} {}x{}", image.id, width, height));
  call.ints = {width, height};
  if ((image.id && !_images.Find(image.id)) || width <= 0 || height <= 0) {
    Refuse(call, "no such image or an empty size");
    return {};
  }
  return std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 0);
}

std::vector<std::string> RecordingDevice::Lines() const {
  std::vector<std::string> lines;
  for (const RecordedCall& call : _calls)
    lines.push_back(call.line);
  return lines;
}

std::string RecordingDevice::Text() const {
  std::string text;
  for (const RecordedCall& call : _calls)
    text += call.line + "\n";
  return text;
}

size_t RecordingDevice::Count(std::string_view op) const {
  return size_t(std::count_if(_calls.begin(), _calls.end(),
                              [&](const RecordedCall& call) { return call.op == op; }));
}

size_t RecordingDevice::Refused() const {
  return size_t(std::count_if(_calls.begin(), _calls.end(),
                              [](const RecordedCall& call) { return call.refused; }));
}

const BufferDesc* RecordingDevice::buffer(Buffer buffer) const {
  return _buffers.Find(buffer.id);
}

const ImageDesc* RecordingDevice::image(Image image) const {
  const RecordedImage* found = _images.Find(image.id);
  return found ? &found->desc : nullptr;
}

const ShaderDesc* RecordingDevice::shader(Shader shader) const {
  return _shaders.Find(shader.id);
}

const PipelineDesc* RecordingDevice::pipeline(Pipeline pipeline) const {
  return _pipelines.Find(pipeline.id);
}

const PassDesc* RecordingDevice::pass(Pass pass) const {
  return _passes.Find(pass.id);
}

const std::vector<uint8_t>* RecordingDevice::pixels(Image image) const {
  const RecordedImage* found = _images.Find(image.id);
  return found ? &found->rgba : nullptr;
}

}  // namespace engine::gpu
