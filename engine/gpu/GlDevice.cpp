#include "engine/gpu/GlDevice.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "engine/log/Debug.h"

namespace engine::gpu {

namespace {

const char* GlErrorName(GLenum error) {
  switch (error) {
    case GL_INVALID_ENUM:
      return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
      return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
      return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
      return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
      return "GL_OUT_OF_MEMORY";
    default:
      return "unknown GL error";
  }
}

GLenum GlBufferTarget(BufferType type) {
  return type == BufferType::Index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
}

GLenum GlBufferUsage(Usage usage) {
  switch (usage) {
    case Usage::Immutable:
      return GL_STATIC_DRAW;
    case Usage::Dynamic:
      return GL_DYNAMIC_DRAW;
    case Usage::Stream:
      return GL_STREAM_DRAW;
  }
  return GL_STATIC_DRAW;
}

struct GlVertexFormat {
  GLint components;
  GLenum type;
  GLboolean normalized;
};

GlVertexFormat GlVertexFormatOf(VertexFormat format) {
  switch (format) {
    case VertexFormat::Float2:
      return {2, GL_FLOAT, GL_FALSE};
    case VertexFormat::Float3:
      return {3, GL_FLOAT, GL_FALSE};
    case VertexFormat::Float4:
      return {4, GL_FLOAT, GL_FALSE};
    case VertexFormat::UByte4N:
      return {4, GL_UNSIGNED_BYTE, GL_TRUE};
  }
  return {3, GL_FLOAT, GL_FALSE};
}

GLenum GlCompare(CompareFunc func) {
  switch (func) {
    case CompareFunc::Always:
      return GL_ALWAYS;
    case CompareFunc::Less:
      return GL_LESS;
    case CompareFunc::LessEqual:
      return GL_LEQUAL;
  }
  return GL_LEQUAL;
}

std::string GlInfoLog(GLuint object, bool program) {
  GLint length = 0;
  program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
          : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::string log(size_t(std::max(length, 1)), '\0');
  program ? glGetProgramInfoLog(object, length, nullptr, log.data())
          : glGetShaderInfoLog(object, length, nullptr, log.data());
  log.resize(std::strlen(log.c_str()));
  while (!log.empty() && (log.back() == '\n' || log.back() == ' '))
    log.pop_back();
  return log;
}

size_t GlIndexSize(IndexType type) {
  return type == IndexType::UInt32 ? 4 : 2;
}

}  // namespace

GlDevice::GlDevice(GlApi api, Checks checks) : _api(api), _checks(checks) {
  // Core profiles draw nothing without a vertex array object; one serves every pipeline.
  glGenVertexArrays(1, &_vertexArray);
  glBindVertexArray(_vertexArray);
  glGenFramebuffers(1, &_readFramebuffer);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  Check("GlDevice setup");
}

GlDevice::~GlDevice() {
  _passes.ForEach([](GlPass& pass) { glDeleteFramebuffers(1, &pass.framebuffer); });
  _shaders.ForEach([](GlShader& shader) { glDeleteProgram(shader.program); });
  _images.ForEach([](GlImage& image) { glDeleteTextures(1, &image.id); });
  _buffers.ForEach([](GlBuffer& buffer) { glDeleteBuffers(1, &buffer.id); });
  glDeleteFramebuffers(1, &_readFramebuffer);
  glDeleteVertexArrays(1, &_vertexArray);
}

std::string GlDevice::ShaderHeader(GlApi api) {
  if (api == GlApi::Core33)
    return "#version 330 core\n";
  return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

bool GlDevice::Check(const char* call, const std::string& label) {
  if (_checks != Checks::EveryCall)
    return true;
  bool clean = true;
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
    clean = false;
    Debug::LogError(label.empty() ? fmt::format("{}: {} after {}", name(), GlErrorName(error), call)
                                  : fmt::format("{}: {} after {} ('{}')", name(),
                                                GlErrorName(error), call, label));
  }
  return clean;
}

void GlDevice::RefuseOnce(const std::string& why) {
  if (_refusedThisFrame)
    return;
  _refusedThisFrame = true;
  Debug::LogError(fmt::format("{}: {}", name(), why));
}

Buffer GlDevice::MakeBuffer(const BufferDesc& desc) {
  if (desc.size == 0 || (desc.usage == Usage::Immutable && !desc.data)) {
    Debug::LogError(fmt::format("{}: buffer '{}' refused: {}", name(), desc.label,
                                desc.size == 0 ? "size 0" : "an immutable buffer needs data"));
    return {};
  }
  GlBuffer buffer{0, desc.type, desc.usage, desc.size, desc.label};
  GLenum target = GlBufferTarget(desc.type);
  glGenBuffers(1, &buffer.id);
  glBindBuffer(target, buffer.id);
  glBufferData(target, GLsizeiptr(desc.size), desc.data, GlBufferUsage(desc.usage));
  if (!Check("glBufferData", desc.label)) {
    glDeleteBuffers(1, &buffer.id);
    return {};
  }
  if (desc.data)
    _stats.uploadedBytes += desc.size;
  return {_buffers.Add(std::move(buffer))};
}

void GlDevice::UpdateBuffer(Buffer handle, const void* data, size_t size) {
  GlBuffer* buffer = _buffers.Find(handle.id);
  if (!buffer || buffer->usage == Usage::Immutable || size > buffer->size || !data) {
    Debug::LogError(fmt::format("{}: UpdateBuffer of {} refused: {}", name(),
                                buffer ? "'" + buffer->label + "'" : std::to_string(handle.id),
                                !buffer                             ? "no such buffer"
                                : buffer->usage == Usage::Immutable ? "the buffer is immutable"
                                                                    : "more bytes than it holds"));
    return;
  }
  GLenum target = GlBufferTarget(buffer->type);
  glBindBuffer(target, buffer->id);
  // A stream buffer is orphaned and filled in one call: the driver hands out fresh storage of
  // the bytes given instead of waiting for draws in flight, and needs no clear of the capacity.
  if (buffer->usage == Usage::Stream) {
    glBufferData(target, GLsizeiptr(size), data, GL_STREAM_DRAW);
    Check("glBufferData", buffer->label);
  } else {
    glBufferSubData(target, 0, GLsizeiptr(size), data);
    Check("glBufferSubData", buffer->label);
  }
  _stats.uploadedBytes += size;
}

Image GlDevice::MakeImage(const ImageDesc& desc) {
  if (desc.width <= 0 || desc.height <= 0) {
    Debug::LogError(fmt::format("{}: image '{}' refused: size {}x{}", name(), desc.label,
                                desc.width, desc.height));
    return {};
  }
  GlImage image{0, desc.width, desc.height, desc.format, desc.renderTarget, desc.label};
  bool depth = desc.format == PixelFormat::Depth24Stencil8;
  GLint filter = desc.filter == Filter::Linear && !depth ? GL_LINEAR : GL_NEAREST;
  glGenTextures(1, &image.id);
  glBindTexture(GL_TEXTURE_2D, image.id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (depth)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, desc.width, desc.height, 0,
                 GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, nullptr);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, desc.width, desc.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 desc.data);
  if (!Check("glTexImage2D", desc.label)) {
    glDeleteTextures(1, &image.id);
    return {};
  }
  if (desc.data && !depth)
    _stats.uploadedBytes += size_t(desc.width) * size_t(desc.height) * 4;
  return {_images.Add(std::move(image))};
}

void GlDevice::UpdateImage(Image handle, int x, int y, int width, int height, const void* rgba) {
  GlImage* image = _images.Find(handle.id);
  bool inside = image && x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= image->width &&
                y + height <= image->height;
  if (!inside || image->format != PixelFormat::RGBA8 || !rgba) {
    Debug::LogError(fmt::format("{}: UpdateImage of image {} refused: {}", name(), handle.id,
                                !image    ? "no such image"
                                : !inside ? "region outside the image"
                                          : "not an RGBA8 image"));
    return;
  }
  glBindTexture(GL_TEXTURE_2D, image->id);
  // Rows stay in upload order, so the region's top-left y is the texture's row y.
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  Check("glTexSubImage2D", image->label);
  _stats.uploadedBytes += size_t(width) * size_t(height) * 4;
}

unsigned GlDevice::CompileStage(unsigned type, const std::string& body, const ShaderDesc& desc) {
  std::string source = ShaderHeader(_api) + body;
  const char* text = source.c_str();
  GLuint stage = glCreateShader(type);
  glShaderSource(stage, 1, &text, nullptr);
  glCompileShader(stage);
  GLint ok = GL_FALSE;
  glGetShaderiv(stage, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE)
    return stage;
  Debug::LogError(fmt::format("{}: shader '{}': the {} stage does not compile: {}", name(),
                              desc.label, type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                              GlInfoLog(stage, false)));
  glDeleteShader(stage);
  return 0;
}

Shader GlDevice::MakeShader(const ShaderDesc& desc) {
  GLuint vertex = CompileStage(GL_VERTEX_SHADER, desc.vertexSource, desc);
  GLuint fragment = vertex ? CompileStage(GL_FRAGMENT_SHADER, desc.fragmentSource, desc) : 0;
  if (!fragment) {
    glDeleteShader(vertex);
    return {};
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    Debug::LogError(fmt::format("{}: shader '{}' does not link: {}", name(), desc.label,
                                GlInfoLog(program, true)));
    glDeleteProgram(program);
    return {};
  }
  GlShader shader{program,
                  glGetUniformLocation(program, "vs_params"),
                  glGetUniformLocation(program, "fs_params"),
                  desc.vertexUniformBytes,
                  desc.fragmentUniformBytes,
                  desc.textures.size(),
                  desc.label};
  // Samplers take their texture units once: unit i is the i-th named texture.
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  glUseProgram(program);
  for (size_t i = 0; i < desc.textures.size(); ++i)
    glUniform1i(glGetUniformLocation(program, desc.textures[i].c_str()), GLint(i));
  glUseProgram(GLuint(current));
  if (!Check("glLinkProgram", desc.label)) {
    glDeleteProgram(program);
    return {};
  }
  return {_shaders.Add(std::move(shader))};
}

Pipeline GlDevice::MakePipeline(const PipelineDesc& desc) {
  const GlShader* shader = _shaders.Find(desc.shader.id);
  if (!shader) {
    Debug::LogError(
        fmt::format("{}: pipeline '{}' refused: no shader {}", name(), desc.label, desc.shader.id));
    return {};
  }
  GlPipeline pipeline{desc, {}};
  for (const VertexAttribute& attribute : desc.attributes) {
    // An input the compiler dropped has no location; its data is simply not fed.
    int location = glGetAttribLocation(shader->program, attribute.name.c_str());
    pipeline.attributes.push_back({location, attribute.format, attribute.offset});
  }
  return {_pipelines.Add(std::move(pipeline))};
}

Pass GlDevice::MakePass(const PassDesc& desc) {
  const GlImage* color = _images.Find(desc.color.id);
  const GlImage* depth = desc.depth.id ? _images.Find(desc.depth.id) : nullptr;
  std::string why = !color                                ? "no colour image"
                    : color->format != PixelFormat::RGBA8 ? "the colour image is not RGBA8"
                    : desc.depth.id && !depth             ? "no such depth image"
                    : depth && depth->format != PixelFormat::Depth24Stencil8
                        ? "the depth image is not a depth format"
                    : depth && (depth->width != color->width || depth->height != color->height)
                        ? "the colour and depth images differ in size"
                        : "";
  if (!why.empty()) {
    Debug::LogError(fmt::format("{}: pass '{}' refused: {}", name(), desc.label, why));
    return {};
  }
  GlPass pass{0, desc.color, desc.depth, desc.label};
  glGenFramebuffers(1, &pass.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, pass.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color->id, 0);
  if (depth)
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth->id,
                           0);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, _inPass ? _passFramebuffer : 0);
  if (status != GL_FRAMEBUFFER_COMPLETE || !Check("glFramebufferTexture2D", desc.label)) {
    Debug::LogError(fmt::format("{}: pass '{}' refused: framebuffer incomplete (0x{:x})", name(),
                                desc.label, status));
    glDeleteFramebuffers(1, &pass.framebuffer);
    return {};
  }
  return {_passes.Add(std::move(pass))};
}

void GlDevice::Destroy(Buffer handle) {
  if (auto buffer = _buffers.Remove(handle.id))
    glDeleteBuffers(1, &buffer->id);
}

void GlDevice::Destroy(Image handle) {
  if (auto image = _images.Remove(handle.id))
    glDeleteTextures(1, &image->id);
}

void GlDevice::Destroy(Shader handle) {
  if (auto shader = _shaders.Remove(handle.id))
    glDeleteProgram(shader->program);
}

void GlDevice::Destroy(Pipeline handle) {
  _pipelines.Remove(handle.id);
  if (_pipeline == handle.id)
    _pipeline = 0;
}

void GlDevice::Destroy(Pass handle) {
  if (auto pass = _passes.Remove(handle.id))
    glDeleteFramebuffers(1, &pass->framebuffer);
}

void GlDevice::BeginPass(Pass handle, const PassAction& action, int width, int height) {
  if (_inPass) {
    RefuseOnce("BeginPass inside a pass: the open pass is ended first");
    EndPass();
  }
  const GlPass* pass = handle.id ? _passes.Find(handle.id) : nullptr;
  if (handle.id && !pass) {
    RefuseOnce(fmt::format("BeginPass of pass {} refused: no such pass", handle.id));
    return;
  }
  _passFramebuffer = pass ? pass->framebuffer : 0;
  glBindFramebuffer(GL_FRAMEBUFFER, _passFramebuffer);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  GLbitfield mask = 0;
  if (action.clearColor) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(action.color.r, action.color.g, action.color.b, action.color.a);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (action.clearDepth) {
    glDepthMask(GL_TRUE);
    // glClearDepthf is not in desktop 3.3 core; glClearDepth is not in ES.
    _api == GlApi::Core33 ? glClearDepth(action.depth) : glClearDepthf(action.depth);
    mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  }
  if (mask)
    glClear(mask);
  Check("BeginPass", pass ? pass->label : "default target");
  _inPass = true;
  _pipeline = 0;
  _bound = false;
  ++_stats.passes;
}

void GlDevice::ApplyViewport(int x, int y, int width, int height) {
  if (!_inPass)
    return RefuseOnce("ApplyViewport outside a pass refused");
  glViewport(x, y, width, height);
  Check("glViewport");
}

void GlDevice::ApplyScissor(const ScissorRect& rect, bool enabled) {
  if (!_inPass)
    return RefuseOnce("ApplyScissor outside a pass refused");
  if (enabled) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x, rect.y, std::max(rect.width, 0), std::max(rect.height, 0));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  Check("glScissor");
}

void GlDevice::ApplyPipelineState(const PipelineDesc& desc) {
  if (desc.cull == CullMode::None) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(desc.cull == CullMode::Back ? GL_BACK : GL_FRONT);
  }
  glFrontFace(GL_CCW);
  if (desc.depthTest) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GlCompare(desc.depthCompare));
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(desc.depthWrite ? GL_TRUE : GL_FALSE);
  if (desc.blend == BlendMode::Opaque) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    GLenum source = desc.blend == BlendMode::Alpha ? GL_SRC_ALPHA : GL_ONE;
    glBlendFuncSeparate(source, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
}

void GlDevice::ApplyPipeline(Pipeline handle) {
  if (!_inPass)
    return RefuseOnce("ApplyPipeline outside a pass refused");
  const GlPipeline* pipeline = _pipelines.Find(handle.id);
  const GlShader* shader = pipeline ? _shaders.Find(pipeline->desc.shader.id) : nullptr;
  if (!shader) {
    _pipeline = 0;
    return RefuseOnce(fmt::format("ApplyPipeline of pipeline {} refused: {}", handle.id,
                                  pipeline ? "its shader is gone" : "no such pipeline"));
  }
  _bound = false;
  if (_pipeline == handle.id)
    return;
  _pipeline = handle.id;
  glUseProgram(shader->program);
  ApplyPipelineState(pipeline->desc);
  Check("ApplyPipeline", pipeline->desc.label);
  ++_stats.pipelineChanges;
}

void GlDevice::ApplyBindings(const Bindings& bindings) {
  const GlPipeline* pipeline = _pipelines.Find(_pipeline);
  if (!_inPass || !pipeline)
    return RefuseOnce(_inPass ? "ApplyBindings with no pipeline applied refused"
                              : "ApplyBindings outside a pass refused");
  const GlBuffer* vertices = _buffers.Find(bindings.vertexBuffer.id);
  const GlBuffer* indices = _buffers.Find(bindings.indexBuffer.id);
  bool indexed = pipeline->desc.indexType != IndexType::None;
  if (!vertices || (indexed && !indices)) {
    _bound = false;
    return RefuseOnce(fmt::format("ApplyBindings for '{}' refused: no {} buffer",
                                  pipeline->desc.label, vertices ? "index" : "vertex"));
  }
  glBindBuffer(GL_ARRAY_BUFFER, vertices->id);
  unsigned enabled = 0;
  for (const GlAttribute& attribute : pipeline->attributes) {
    if (attribute.location < 0)
      continue;
    GlVertexFormat format = GlVertexFormatOf(attribute.format);
    auto offset = bindings.vertexOffset + size_t(attribute.offset);
    glVertexAttribPointer(GLuint(attribute.location), format.components, format.type,
                          format.normalized, pipeline->desc.stride,
                          reinterpret_cast<const void*>(offset));
    enabled |= 1u << attribute.location;
  }
  for (unsigned location = 0; location < 32; ++location) {
    unsigned bit = 1u << location;
    if ((enabled & bit) && !(_enabledAttributes & bit))
      glEnableVertexAttribArray(location);
    else if (!(enabled & bit) && (_enabledAttributes & bit))
      glDisableVertexAttribArray(location);
  }
  _enabledAttributes = enabled;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexed ? indices->id : 0);
  for (size_t unit = 0; unit < bindings.images.size(); ++unit) {
    const GlImage* image = _images.Find(bindings.images[unit].id);
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, image ? image->id : 0);
  }
  glActiveTexture(GL_TEXTURE0);
  _bound = Check("ApplyBindings", pipeline->desc.label);
}

void GlDevice::ApplyUniforms(bool fragment, std::span<const float> values) {
  const GlPipeline* pipeline = _pipelines.Find(_pipeline);
  if (!_inPass || !pipeline)
    return RefuseOnce(_inPass ? "ApplyUniforms with no pipeline applied refused"
                              : "ApplyUniforms outside a pass refused");
  const GlShader* shader = _shaders.Find(pipeline->desc.shader.id);
  if (!shader)
    return RefuseOnce("ApplyUniforms refused: the pipeline's shader is gone");
  size_t declared = fragment ? shader->fsBytes : shader->vsBytes;
  size_t bytes = values.size() * sizeof(float);
  if (bytes > declared || bytes % 16 != 0)
    return RefuseOnce(
        fmt::format("ApplyUniforms for shader '{}' refused: {} bytes of {} "
                    "uniforms (declared {}, whole vec4s)",
                    shader->label, bytes, fragment ? "fragment" : "vertex", declared));
  int location = fragment ? shader->fsParams : shader->vsParams;
  if (location >= 0 && !values.empty())
    glUniform4fv(location, GLsizei(values.size() / 4), values.data());
  Check("glUniform4fv", shader->label);
}

void GlDevice::Draw(int first, int count, int instances) {
  const GlPipeline* pipeline = _pipelines.Find(_pipeline);
  if (!_inPass || !pipeline || !_bound)
    return RefuseOnce(!_inPass    ? "Draw outside a pass refused"
                      : !pipeline ? "Draw with no pipeline applied refused"
                                  : "Draw without bindings refused");
  if (count <= 0 || instances <= 0)
    return;
  IndexType indexType = pipeline->desc.indexType;
  if (indexType == IndexType::None) {
    glDrawArraysInstanced(GL_TRIANGLES, first, count, instances);
  } else {
    auto offset = size_t(first) * GlIndexSize(indexType);
    glDrawElementsInstanced(GL_TRIANGLES, count,
                            indexType == IndexType::UInt32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                            reinterpret_cast<const void*>(offset), instances);
  }
  Check("Draw", pipeline->desc.label);
  ++_stats.draws;
}

void GlDevice::EndPass() {
  if (!_inPass)
    return RefuseOnce("EndPass outside a pass");
  _inPass = false;
  _pipeline = 0;
  _bound = false;
}

void GlDevice::Commit() {
  if (_inPass) {
    RefuseOnce("Commit inside a pass: the pass is ended first");
    EndPass();
  }
  if (_checks == Checks::PerFrame)
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
      Debug::LogError(fmt::format("{}: {} during the frame", name(), GlErrorName(error)));
  _lastStats = _stats;
  _stats = {};
  _refusedThisFrame = false;
}

std::vector<uint8_t> GlDevice::ReadPixels(Image handle, int width, int height) {
  const GlImage* image = handle.id ? _images.Find(handle.id) : nullptr;
  bool fits =
      width > 0 && height > 0 && (!image || (width <= image->width && height <= image->height));
  if ((handle.id && !image) || !fits || (image && image->format != PixelFormat::RGBA8)) {
    Debug::LogError(fmt::format("{}: ReadPixels of image {} ({}x{}) refused", name(), handle.id,
                                width, height));
    return {};
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, image ? _readFramebuffer : 0);
  if (image)
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, image->id, 0);
  size_t row = size_t(width) * 4;
  std::vector<uint8_t> gl(row * size_t(height));
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, gl.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _inPass ? _passFramebuffer : 0);
  Check("glReadPixels", image ? image->label : "default target");
  if (image && !image->renderTarget)
    return gl;
  // GL's first row is the bottom one.
  std::vector<uint8_t> rows(gl.size());
  for (int y = 0; y < height; ++y)
    std::memcpy(rows.data() + size_t(y) * row, gl.data() + size_t(height - 1 - y) * row, row);
  return rows;
}

}  // namespace engine::gpu
