#include "engine/draw/Atlas.h"

#include <algorithm>
#include <cstring>

#include "engine/log/Debug.h"

namespace engine {

namespace {

constexpr std::string_view kAtlasWhiteKey = "@white";
constexpr int kAtlasGutter = 1;

}  // namespace

Atlas::Atlas(int pageSize) : _pageSize(std::max(pageSize, 4)) {
  Clear();
}

void Atlas::Clear() {
  _pages.clear();
  _state.clear();
  _regions.clear();
  const uint8_t white[4] = {255, 255, 255, 255};
  Add(kAtlasWhiteKey, 1, 1, white);
}

std::optional<AtlasRegion> Atlas::Find(std::string_view key) const {
  const auto it = _regions.find(std::string(key));
  if (it == _regions.end())
    return std::nullopt;
  return it->second;
}

Vector2 Atlas::whiteUv() const {
  const AtlasRegion& white = _regions.at(std::string(kAtlasWhiteKey));
  return (white.uvMin + white.uvMax) * 0.5f;
}

AtlasRegion Atlas::Add(std::string_view key, int width, int height, const uint8_t* rgba) {
  if (auto found = Find(key))
    return *found;
  const int w = width + 2 * kAtlasGutter, h = height + 2 * kAtlasGutter;
  if (width <= 0 || height <= 0 || w > _pageSize || h > _pageSize) {
    Debug::LogError("Atlas: '" + std::string(key) + "' (" + std::to_string(width) + "x" +
                    std::to_string(height) + ") does not fit a page of " +
                    std::to_string(_pageSize));
    return _regions.at(std::string(kAtlasWhiteKey));
  }
  // Shelf packing: a shelf as tall as its first image takes later ones that fit its height.
  int x = 0, y = 0;
  auto place = [&](PageState& state) {
    for (Shelf& shelf : state.shelves) {
      if (shelf.height >= h && shelf.x + w <= _pageSize) {
        x = shelf.x;
        y = shelf.y;
        shelf.x += w;
        return true;
      }
    }
    if (state.nextShelfY + h > _pageSize)
      return false;
    state.shelves.push_back(Shelf{state.nextShelfY, h, w});
    x = 0;
    y = state.nextShelfY;
    state.nextShelfY += h;
    return true;
  };
  size_t page = 0;
  while (page < _pages.size() && !place(_state[page]))
    ++page;
  if (page == _pages.size()) {
    AtlasPage fresh;
    fresh.size = _pageSize;
    fresh.rgba.assign(size_t(_pageSize) * size_t(_pageSize) * 4, 0);
    _pages.push_back(std::move(fresh));
    _state.emplace_back();
    place(_state.back());
  }
  AtlasRegion region{int(page), x + kAtlasGutter, y + kAtlasGutter, width,
                     height,    Vector2(0.0f),    Vector2(0.0f)};
  const float size = float(_pageSize);
  region.uvMin = Vector2(float(region.x) / size, float(region.y) / size);
  region.uvMax = Vector2(float(region.x + width) / size, float(region.y + height) / size);
  AtlasPage& target = _pages[page];
  for (int row = 0; row < height; ++row)
    std::memcpy(&target.rgba[(size_t(region.y + row) * size_t(_pageSize) + size_t(region.x)) * 4],
                rgba + size_t(row) * size_t(width) * 4, size_t(width) * 4);
  ++target.version;
  _regions.emplace(std::string(key), region);
  return region;
}

}  // namespace engine
