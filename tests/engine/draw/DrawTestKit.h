#pragma once
// DrawTestKit: a sprite source with fixed frames and polygon helpers for checking UI quads.
#include <map>
#include <string>
#include <vector>

#include "engine/draw/Atlas.h"
#include "engine/draw/DrawList.h"
#include "engine/draw/SpriteSource.h"

namespace sc::test {

// Every name gets a frame: the named ones as registered, others a 32 x 32 frame without borders.
class FakeSpriteSource final : public engine::SpriteSource {
 public:
  explicit FakeSpriteSource(engine::Atlas& atlas) : _atlas(atlas) {}

  void Set(const std::string& name, engine::Vector2 size, engine::Vector4 border = {0, 0, 0, 0}) {
    const std::vector<uint8_t> pixels(size_t(size.x) * size_t(size.y) * 4, 200);
    engine::SpriteFrame frame;
    frame.region = _atlas.Add("sprite:" + name, int(size.x), int(size.y), pixels.data());
    frame.size = size;
    frame.border = border;
    _frames[name] = frame;
  }

  engine::SpriteFrame Get(std::string_view name) override {
    asked.emplace_back(name);
    const std::string key(name);
    if (!_frames.count(key))
      Set(key, {32, 32});
    return _frames[key];
  }

  std::vector<std::string> asked;

 private:
  engine::Atlas& _atlas;
  std::map<std::string, engine::SpriteFrame> _frames;
};

inline float Cross(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c) {
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

// Signed area of a quad's polygon (positive when counter-clockwise).
inline float QuadArea(const engine::Vector2 (&p)[4]) {
  float twice = 0;
  for (size_t i = 0; i < 4; ++i)
    twice += p[i].x * p[(i + 1) % 4].y - p[(i + 1) % 4].x * p[i].y;
  return twice / 2;
}

inline bool InTriangle(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b, engine::Vector2 c) {
  const float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive) && std::abs(Cross(a, b, c)) > 0;
}

// Whether a point is covered by a quad drawn as the triangles (0 1 2) and (0 2 3).
inline bool QuadCovers(const engine::Vector2 (&p)[4], engine::Vector2 point) {
  return InTriangle(point, p[0], p[1], p[2]) || InTriangle(point, p[0], p[2], p[3]);
}

}  // namespace sc::test
