#include "engine/draw/Atlas.h"

#include <algorithm>
#include <cstring>

#include "engine/log/Debug.h"

namespace engine {

namespace {

// The white block is larger than one texel so that linear filtering at its centre stays white.
constexpr int kWhiteSize = 4;
constexpr int kGutter = 1;
// The white region is filed under the empty key: the sprite name of a plain rectangle.
constexpr std::string_view kWhiteKey;

}  // namespace

Atlas::Atlas(int pageSize) : _pageSize(std::max(pageSize, kWhiteSize + 2 * kGutter)) {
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
  const AtlasRegion& white = _regions.at(std::string(kWhiteKey));
  return (white.uvMin + white.uvMax) * 0.5f;
}

std::optional<AtlasRegion> Atlas::Find(std::string_view key) const {
  const auto found = _regions.find(std::string(key));
  if (found == _regions.end())
    return std::nullopt;
  return found->second;
}

AtlasRegion Atlas::Add(std::string_view key, int width, int height, const uint8_t* rgba) {
  if (auto found = Find(key))
    return *found;
  const int cellWidth = width + 2 * kGutter;
  const int cellHeight = height + 2 * kGutter;
  if (width <= 0 || height <= 0 || !rgba || cellWidth > _pageSize || cellHeight > _pageSize) {
    Debug::LogError("Atlas: cannot place '" + std::string(key) + "' (" + std::to_string(width) +
                    " x " + std::to_string(height) + " pixels) on a page of " +
                    std::to_string(_pageSize));
    return *Find(kWhiteKey);
  }
  AtlasRegion region;
  size_t page = 0;
  for (; page < _state.size(); ++page)
    if (Place(page, cellWidth, cellHeight, region))
      break;
  if (page == _state.size()) {
    NewPage();
    Place(page, cellWidth, cellHeight, region);
  }
  region.page = int(page);
  region.x += kGutter;
  region.y += kGutter;
  region.width = width;
  region.height = height;
  const float size = float(_pageSize);
  region.uvMin = Vector2(float(region.x), float(region.y)) / size;
  region.uvMax = Vector2(float(region.x + width), float(region.y + height)) / size;
  Blit(region, rgba);
  _regions.emplace(std::string(key), region);
  return region;
}

// Best fit among the open shelves (least height wasted), else a new shelf below the last one.
bool Atlas::Place(size_t page, int cellWidth, int cellHeight, AtlasRegion& region) {
  PageState& state = _state[page];
  Shelf* best = nullptr;
  for (Shelf& shelf : state.shelves)
    if (shelf.height >= cellHeight && shelf.x + cellWidth <= _pageSize &&
        (!best || shelf.height < best->height))
      best = &shelf;
  if (!best) {
    if (state.nextShelfY + cellHeight > _pageSize)
      return false;
    state.shelves.push_back({state.nextShelfY, cellHeight, 0});
    state.nextShelfY += cellHeight;
    best = &state.shelves.back();
  }
  region.x = best->x;
  region.y = best->y;
  best->x += cellWidth;
  return true;
}

void Atlas::NewPage() {
  AtlasPage page;
  page.size = _pageSize;
  page.rgba.assign(size_t(_pageSize) * size_t(_pageSize) * 4, 0);
  _pages.push_back(std::move(page));
  _state.emplace_back();
}

void Atlas::Blit(const AtlasRegion& region, const uint8_t* rgba) {
  AtlasPage& page = _pages[size_t(region.page)];
  const size_t row = size_t(region.width) * 4;
  for (int y = 0; y < region.height; ++y) {
    uint8_t* to =
        page.rgba.data() + (size_t(region.y + y) * size_t(_pageSize) + size_t(region.x)) * 4;
    std::memcpy(to, rgba + size_t(y) * row, row);
  }
  ++page.version;
}

}  // namespace engine
