#pragma once
// PNG files of RGBA8 pixels, rows top to bottom: frames written by headless runs, read back by
// tests. Errors are logged naming the file.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::gpu {

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4
};

// False (logged) when the pixels do not fill width x height or the file cannot be written.
bool WritePng(const std::string& path, int width, int height, std::span<const uint8_t> rgba);
std::optional<RgbaImage> ReadPng(const std::string& path);

}  // namespace engine::gpu
