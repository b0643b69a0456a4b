#pragma once
// Atlas: the RGBA8 pages that sprites, glyphs and the white texel share, so neighbouring UI
// quads batch into one draw. CPU side only; a GPU backend uploads the pages that changed.
//
// Rules:
// - Pages are square (pageSize, 2048 by default). Page 0 holds a white texel first: untextured
//   quads sample whiteUv().
// - Add places an image under a key (a sprite name at a UI scale, a glyph of a font at a size)
//   with a 1-pixel transparent gutter, on the first page with room, else on a new page; a key
//   already present returns its region unchanged. An image larger than a page is refused
//   (logged) and gives the white region.
// - Regions never move. version() of a page grows when pixels are added to it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct AtlasRegion {
  int page = 0;
  int x = 0, y = 0, width = 0, height = 0;  // pixels in the page, origin top-left
  Vector2 uvMin{0.0f};                      // UV of the top-left corner
  Vector2 uvMax{0.0f};                      // UV of the bottom-right corner
};

struct AtlasPage {
  int size = 0;
  std::vector<uint8_t> rgba;  // size * size * 4, rows top to bottom
  uint64_t version = 0;
};

class Atlas {
 public:
  explicit Atlas(int pageSize = 2048);

  // `rgba` holds width * height * 4 bytes, rows top to bottom. The empty key names the white
  // region (a plain rectangle's "sprite").
  AtlasRegion Add(std::string_view key, int width, int height, const uint8_t* rgba);
  std::optional<AtlasRegion> Find(std::string_view key) const;
  Vector2 whiteUv() const;

  const std::vector<AtlasPage>& pages() const { return _pages; }
  int pageSize() const { return _pageSize; }
  void Clear();  // every page and key, then the white texel again

 private:
  struct Shelf {
    int y, height, x;
  };
  struct PageState {
    std::vector<Shelf> shelves;
    int nextShelfY = 0;
  };

  bool Place(size_t page, int cellWidth, int cellHeight, AtlasRegion& region);
  void NewPage();
  void Blit(const AtlasRegion& region, const uint8_t* rgba);

  int _pageSize;
  std::vector<AtlasPage> _pages;
  std::vector<PageState> _state;
  std::unordered_map<std::string, AtlasRegion> _regions;
};

}  // namespace engine
