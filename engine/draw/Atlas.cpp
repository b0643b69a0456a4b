#include "engine/draw/Atlas.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "engine/log/Debug.h"

namespace engine {

namespace {
constexpr int kGutter = 1;
// The white block is a few texels wide so that filtering around whiteUv stays pure white.
constexpr int kWhiteSize = 4;
const char* const kWhiteKey = "\x01white";
}  // namespace

Atlas::Atlas(int pageSize) : _pageSize(std::max(pageSize, 16)) {
  Clear();
}

void Atlas::Clear() {
  _pages.clear();
  _state.clear();
  _regions.clear();
  const std::vector<uint8_t> white(size_t(kWhiteSize * kWhiteSize * 4), 255);
  Add(kWhiteKey, kWhiteSize, kWhiteSize, white.data());
}

Vector2 Atlas::whiteUv() const {
  const AtlasRegion& white = _regions.at(kWhiteKey);
  return (white.uvMin + white.uvMax) * 0.5f;
}

std::optional<AtlasRegion> Atlas::Find(std::string_view key) const {
  auto found = _regions.find(std::string(key));
  if (found == _regions.end())
    return std::nullopt;
  return found->second;
}

AtlasRegion Atlas::Add(std::string_view key, int width, int height, const uint8_t* rgba) {
  if (auto found = Find(key))
    return *found;
  const int paddedWidth = width + 2 * kGutter, paddedHeight = height + 2 * kGutter;
  if (width <= 0 || height <= 0 || paddedWidth > _pageSize || paddedHeight > _pageSize) {
    Debug::LogError(
        fmt::format("Atlas: '{}' ({} x {}) does not fit a {} page", key, width, height, _pageSize));
    return _regions.at(kWhiteKey);
  }
  for (size_t page = 0;; ++page) {
    if (page == _pages.size()) {
      _pages.push_back({_pageSize, std::vector<uint8_t>(size_t(_pageSize * _pageSize * 4), 0), 0});
      _state.emplace_back();
    }
    int x = 0, y = 0;
    if (!Place(_state[page], paddedWidth, paddedHeight, x, y))
      continue;
    AtlasRegion region{int(page), x + kGutter, y + kGutter, width, height, {}, {}};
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
}

// Shelf packing: the first shelf tall enough with room on its right, else a new shelf below.
bool Atlas::Place(PageState& state, int width, int height, int& x, int& y) const {
  for (Shelf& shelf : state.shelves) {
    if (height <= shelf.height && shelf.x + width <= _pageSize) {
      x = shelf.x;
      y = shelf.y;
      shelf.x += width;
      return true;
    }
  }
  if (state.nextShelfY + height > _pageSize)
    return false;
  state.shelves.push_back({state.nextShelfY, height, width});
  x = 0;
  y = state.nextShelfY;
  state.nextShelfY += height;
  return true;
}

}  // namespace engine
