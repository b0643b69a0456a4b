#include "engine/draw/SpriteLibrary.h"

#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/draw/SvgDocument.h"
#include "engine/log/Debug.h"
#include "engine/resources/ResourcePath.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

constexpr std::string_view kSpriteFolder = "Sprites/";
constexpr std::string_view kPlaceholderKey = "@placeholder";
constexpr int kPlaceholderSize = 8;

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The SVG rasterised to fit width x height as RGBA8 bytes (straight alpha, as nanosvg leaves
// them); false with the reason in `problem`.
bool RasteriseSvg(const std::string& text, int width, int height, std::vector<uint8_t>& rgba,
                  int& outWidth, int& outHeight, std::string& problem) {
  SDL_RWops* source = SDL_RWFromConstMem(text.data(), int(text.size()));
  SurfacePtr loaded(source ? IMG_LoadSizedSVG_RW(source, width, height) : nullptr);
  if (source)
    SDL_RWclose(source);
  SurfacePtr surface(loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0)
                            : nullptr);
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    problem = std::string("the SVG does not rasterise (") + SDL_GetError() + ")";
    return false;
  }
  outWidth = surface->w;
  outHeight = surface->h;
  rgba.resize(size_t(outWidth) * size_t(outHeight) * 4);
  const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
  for (int row = 0; row < outHeight; ++row)
    std::memcpy(&rgba[size_t(row) * size_t(outWidth) * 4], pixels + size_t(row) * surface->pitch,
                size_t(outWidth) * 4);
  return true;
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

SpriteLibrary::SpriteLibrary(Atlas& atlas, float scale, std::filesystem::path root)
    : _atlas(atlas), _scale(scale > 0 ? scale : 1.0f), _root(std::move(root)) {}

SpriteLibrary::SpriteLibrary(Atlas& atlas, float scale)
    : SpriteLibrary(atlas, scale, Resources::root()) {}

std::string SpriteLibrary::Key(std::string_view name, float scale) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, scale).ptr;
  return std::string(name) + "@" + std::string(digits, end);
}

SpriteFrame SpriteLibrary::Get(std::string_view name) {
  if (name.empty()) {
    const Vector2 white = _atlas.whiteUv();
    SpriteFrame frame;
    frame.region.uvMin = frame.region.uvMax = white;
    return frame;
  }
  if (const auto it = _frames.find(name); it != _frames.end())
    return it->second;
  SpriteFrame frame = Load(name);
  _frames.emplace(std::string(name), frame);
  return frame;
}

SpriteFrame SpriteLibrary::Load(std::string_view name) {
  const std::string path = std::string(kSpriteFolder) + std::string(name);
  std::filesystem::path file;
  std::string problem;
  if (!ResourcePath::Resolve(_root, path, file, problem, ".svg"))
    return Placeholder(problem);
  const std::string fileName = ResourcePath::FileName(path, ".svg");
  const std::string text = ReadText(file);
  const std::optional<SvgDocument> document = SvgDocument::Parse(text, problem);
  if (!document)
    return Placeholder(fileName + ": " + problem);
  const int width = std::max(1, int(std::lround(document->size.x * _scale)));
  const int height = std::max(1, int(std::lround(document->size.y * _scale)));
  std::vector<uint8_t> rgba;
  int rasterWidth = 0, rasterHeight = 0;
  if (!RasteriseSvg(text, width, height, rgba, rasterWidth, rasterHeight, problem))
    return Placeholder(fileName + ": " + problem);
  SpriteFrame frame;
  frame.region = _atlas.Add(Key(name, _scale), rasterWidth, rasterHeight, rgba.data());
  frame.size = document->size;
  frame.border = document->border;
  return frame;
}

SpriteFrame SpriteLibrary::Placeholder(std::string_view problem) {
  Debug::LogError("SpriteLibrary: " + std::string(problem) + " (drawn as the placeholder)");
  static constexpr uint8_t kMagenta[4] = {255, 0, 255, 255};
  std::vector<uint8_t> rgba(size_t(kPlaceholderSize) * kPlaceholderSize * 4);
  for (size_t i = 0; i < rgba.size(); i += 4)
    std::memcpy(&rgba[i], kMagenta, 4);
  SpriteFrame frame;
  frame.region = _atlas.Add(kPlaceholderKey, kPlaceholderSize, kPlaceholderSize, rgba.data());
  frame.size = Vector2(float(kPlaceholderSize));
  frame.placeholder = true;
  return frame;
}

}  // namespace engine
