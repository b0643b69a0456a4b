#pragma once
// MeshDeformation: what a mesh's blend shapes do to its primitive, authored as data in
// resources/Deformations/<MeshName>.json, so the body follows the Fat and Fit sliders.
//
// Format:
//   { "shapes": [ { "name": "Fat",
//                   "profile": [ { "t": 0, "scale": 1.05 }, { "t": 0.5, "scale": 1.4 },
//                                { "t": 1, "scale": 1.05 } ] } ] }
// A shape scales the distance of each vertex from the primitive's long (Y) axis by a factor
// that varies along that axis: `t` runs from the bottom of the primitive (0) to its top (1),
// `scale` is the factor at full weight, linear between points and held past the ends. Belly and
// girth (Fat) are broad profiles, muscle relief (Fit) is a bulge along the length.
//
// Rules:
// - At weight w (percent) a shape adds (w / 100) x (scale - 1) to the factor; weights outside
//   0..100 are applied as given (overshoot). The factor never drops below 0.05.
// - With every weight 0 the geometry is left exactly as it was.
// - Normals follow the new surface of revolution (the profile's slope tilts them along Y).
// - Blend shapes the data does not name do nothing.
// - Load refuses a file that is missing, not JSON, or whose shapes lack a name or have a
//   profile of fewer than two points, `t` not rising within 0..1 or a scale <= 0: one error
//   naming the file, and no deformation.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw/PrimitiveGeometry.h"

namespace engine {

struct DeformationPoint {
  float t = 0;
  float scale = 1;
  template <class V>
  void Fields(V& f) {
    f("t", t);
    f("scale", scale);
  }
};

struct DeformationShape {
  std::string name;
  std::vector<DeformationPoint> profile;
  template <class V>
  void Fields(V& f) {
    f("name", name);
    f("profile", profile);
  }

  // The factor at full weight at `t` along the axis.
  float ScaleAt(float t) const;
  // d(ScaleAt)/dt: the slope of the segment holding t (0 past the ends).
  float SlopeAt(float t) const;
};

class MeshDeformation {
 public:
  static constexpr std::string_view Folder = "Deformations";

  // resources/Deformations/<meshName>.json under the Resources root.
  static std::optional<MeshDeformation> Load(std::string_view meshName);
  // `text` as the file `fileName` (named in errors).
  static std::optional<MeshDeformation> Parse(std::string_view text, std::string_view fileName);

  const std::vector<DeformationShape>& shapes() const { return _shapes; }
  const DeformationShape* Find(std::string_view name) const;

  // The radial factor at `t` for blend shapes `names` at `weights` (percent, same order).
  float Factor(float t, const std::vector<std::string>& names,
               const std::vector<float>& weights) const;
  // Deforms `geometry` in place.
  void Apply(PrimitiveGeometry& geometry, const std::vector<std::string>& names,
             const std::vector<float>& weights) const;

 private:
  struct Record {
    std::vector<DeformationShape> shapes;
    template <class V>
    void Fields(V& f) {
      f("shapes", shapes);
    }
  };
  static bool Check(const Record& record, std::string& problem);

  std::vector<DeformationShape> _shapes;
};

}  // namespace engine
