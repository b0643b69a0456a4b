#include "engine/gpu/PngWriter.h"

#include <fmt/format.h>
#include <png.h>

#include "engine/log/Debug.h"

namespace engine::gpu {

bool WritePng(const std::string& path, int width, int height, std::span<const uint8_t> rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
    Debug::LogError(fmt::format("PNG '{}' not written: {} bytes for {}x{} RGBA pixels", path,
                                rgba.size(), width, height));
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr))
    return true;
  Debug::LogError(fmt::format("PNG '{}' not written: {}", path, image.message));
  png_image_free(&image);
  return false;
}

std::optional<RgbaImage> ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    Debug::LogError(fmt::format("PNG '{}' not read: {}", path, image.message));
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  RgbaImage read{int(image.width), int(image.height), {}};
  read.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, read.rgba.data(), 0, nullptr)) {
    Debug::LogError(fmt::format("PNG '{}' not read: {}", path, image.message));
    png_image_free(&image);
    return std::nullopt;
  }
  return read;
}

}  // namespace engine::gpu
