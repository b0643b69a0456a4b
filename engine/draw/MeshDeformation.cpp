#include "engine/draw/MeshDeformation.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/json/JsonUtility.h"
#include "engine/log/Debug.h"
#include "engine/resources/ResourcePath.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
constexpr float kMinFactor = 0.05f;

// The segment of `profile` holding t: index of its first point (profile has >= 2 points).
size_t SegmentAt(const std::vector<DeformationPoint>& profile, float t) {
  size_t i = 0;
  while (i + 2 < profile.size() && t > profile[i + 1].t)
    ++i;
  return i;
}
}  // namespace

float DeformationShape::ScaleAt(float t) const {
  if (profile.empty())
    return 1;
  if (t <= profile.front().t)
    return profile.front().scale;
  if (t >= profile.back().t)
    return profile.back().scale;
  const size_t i = SegmentAt(profile, t);
  const DeformationPoint &a = profile[i], &b = profile[i + 1];
  return Mathf::Lerp(a.scale, b.scale, (t - a.t) / (b.t - a.t));
}

float DeformationShape::SlopeAt(float t) const {
  if (profile.size() < 2 || t < profile.front().t || t > profile.back().t)
    return 0;
  const size_t i = SegmentAt(profile, t);
  return (profile[i + 1].scale - profile[i].scale) / (profile[i + 1].t - profile[i].t);
}

std::optional<MeshDeformation> MeshDeformation::Load(std::string_view meshName) {
  const std::string path = std::string(Folder) + "/" + std::string(meshName);
  std::filesystem::path file;
  std::string problem;
  if (!ResourcePath::Resolve(Resources::root(), path, file, problem)) {
    Debug::LogError("MeshDeformation: " + problem);
    return std::nullopt;
  }
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), ResourcePath::FileName(path));
}

std::optional<MeshDeformation> MeshDeformation::Parse(std::string_view text,
                                                      std::string_view fileName) {
  Record record;
  std::string problem;
  const Json value = JsonUtility::ParseOrDiscard(text);
  if (value.is_discarded())
    problem = "not JSON";
  else if (!value.is_object() || !value.contains("shapes"))
    problem = "no \"shapes\" list";
  else if (!JsonUtility::FromJsonValue(value, record, problem) || !Check(record, problem)) {
  } else {
    MeshDeformation deformation;
    deformation._shapes = std::move(record.shapes);
    return deformation;
  }
  Debug::LogError(fmt::format("MeshDeformation: {}: {}", fileName, problem));
  return std::nullopt;
}

bool MeshDeformation::Check(const Record& record, std::string& problem) {
  for (const DeformationShape& shape : record.shapes) {
    const std::string who = shape.name.empty() ? "a shape" : "shape '" + shape.name + "'";
    if (shape.name.empty())
      problem = "a shape has no name";
    else if (shape.profile.size() < 2)
      problem = who + ": the profile needs at least two points";
    for (size_t i = 0; problem.empty() && i < shape.profile.size(); ++i) {
      const DeformationPoint& point = shape.profile[i];
      if (!(point.t >= 0 && point.t <= 1) || (i > 0 && !(point.t > shape.profile[i - 1].t)))
        problem = fmt::format("{}: point {}: t must rise within 0..1", who, i);
      else if (!(point.scale > 0))
        problem = fmt::format("{}: point {}: scale must be above 0", who, i);
    }
    if (!problem.empty())
      return false;
  }
  return true;
}

const DeformationShape* MeshDeformation::Find(std::string_view name) const {
  for (const DeformationShape& shape : _shapes)
    if (shape.name == name)
      return &shape;
  return nullptr;
}

float MeshDeformation::Factor(float t, const std::vector<std::string>& names,
                              const std::vector<float>& weights) const {
  float factor = 1;
  for (size_t i = 0; i < names.size() && i < weights.size(); ++i)
    if (const DeformationShape* shape = Find(names[i]))
      factor += weights[i] / 100 * (shape->ScaleAt(t) - 1);
  return std::max(factor, kMinFactor);
}

void MeshDeformation::Apply(PrimitiveGeometry& geometry, const std::vector<std::string>& names,
                            const std::vector<float>& weights) const {
  if (geometry.positions.empty())
    return;
  float low = geometry.positions.front().y, high = low;
  for (const Vector3& p : geometry.positions) {
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  const float length = high > low ? high - low : 1;
  for (size_t v = 0; v < geometry.positions.size(); ++v) {
    Vector3& p = geometry.positions[v];
    const float t = (p.y - low) / length;
    float factor = 1, slope = 0;  // slope: d(factor)/dy
    for (size_t i = 0; i < names.size() && i < weights.size(); ++i)
      if (const DeformationShape* shape = Find(names[i]); shape && weights[i] != 0) {
        factor += weights[i] / 100 * (shape->ScaleAt(t) - 1);
        slope += weights[i] / 100 * shape->SlopeAt(t) / length;
      }
    if (factor == 1 && slope == 0)
      continue;
    if (factor < kMinFactor) {
      factor = kMinFactor;
      slope = 0;
    }
    const float radius = std::sqrt(p.x * p.x + p.z * p.z);
    p.x *= factor;
    p.z *= factor;
    // On the surface (s(y) r(y), y) the profile normal (nr, ny) becomes (nr, s ny - s' r nr).
    Vector3& n = geometry.normals[v];
    const float nr = std::sqrt(n.x * n.x + n.z * n.z);
    const float ny = factor * n.y - slope * radius * nr;
    n = glm::normalize(Vector3(n.x, ny, n.z));
  }
}

}  // namespace engine
