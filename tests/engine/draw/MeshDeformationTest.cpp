// Blend-shape deformation: the authored data loads, weight 0 leaves the primitive untouched, Fat
// widens the trunk's middle by its authored factor, growth follows the weight, bad files are
// refused naming the file.
#include "engine/draw/MeshDeformation.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

#include "engine/log/LogCapture.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::MeshDeformation;
using engine::PrimitiveGeometry;
using engine::PrimitiveType;

// The widest distance from the Y axis among vertices within `band` of height y.
float GirthAt(const PrimitiveGeometry& g, float y, float band = 0.02f) {
  float widest = 0;
  for (const engine::Vector3& p : g.positions)
    if (std::fabs(p.y - y) <= band)
      widest = std::fmax(widest, std::sqrt(p.x * p.x + p.z * p.z));
  return widest;
}

struct Authored {
  const char* mesh;
  PrimitiveType shape;
  std::vector<std::string> blendShapes;
};

const Authored kAuthored[] = {
    {"Athlete_Trunk", PrimitiveType::Capsule, {"Fat", "Fit"}},
    {"Athlete_Limb", PrimitiveType::Capsule, {"Fat", "Fit"}},
    {"Athlete_Head", PrimitiveType::Sphere, {"Fat"}},
    {"Athlete_Cloth", PrimitiveType::Cylinder, {"Fat", "Fit"}},
    {"Eating_Head", PrimitiveType::Sphere, {"Fat"}},
};

class MeshDeformationTest : public sc::test::EngineTest {};

TEST_F(MeshDeformationTest, EveryAuthoredMeshHasDataForItsBodyShapes) {
  for (const Authored& authored : kAuthored) {
    SCOPED_TRACE(authored.mesh);
    const auto deformation = MeshDeformation::Load(authored.mesh);
    ASSERT_TRUE(deformation.has_value());
    for (const std::string& name : authored.blendShapes)
      EXPECT_NE(deformation->Find(name), nullptr) << name;
  }
}

TEST_F(MeshDeformationTest, ZeroWeightsLeaveThePrimitiveExactly) {
  for (const Authored& authored : kAuthored) {
    SCOPED_TRACE(authored.mesh);
    const auto deformation = MeshDeformation::Load(authored.mesh);
    ASSERT_TRUE(deformation.has_value());
    const PrimitiveGeometry original = PrimitiveGeometry::Make(authored.shape);
    PrimitiveGeometry g = original;
    deformation->Apply(g, authored.blendShapes,
                       std::vector<float>(authored.blendShapes.size(), 0.0f));
    EXPECT_EQ(g.positions, original.positions);
    EXPECT_EQ(g.normals, original.normals);
    EXPECT_EQ(g.indices, original.indices);
  }
}

// The capsule's middle (y 0) is t 0.5 along its height of 2.
TEST_F(MeshDeformationTest, FullFatWidensTheTrunksMiddleByItsAuthoredFactor) {
  const auto trunk = MeshDeformation::Load("Athlete_Trunk");
  ASSERT_TRUE(trunk.has_value());
  const float factor = trunk->Find("Fat")->ScaleAt(0.5f);
  EXPECT_GT(factor, 1.2f);  // a belly you can see
  PrimitiveGeometry g = PrimitiveGeometry::Make(PrimitiveType::Capsule);
  const float before = GirthAt(g, 0);
  trunk->Apply(g, {"Fat", "Fit"}, {100, 0});
  EXPECT_NEAR(GirthAt(g, 0) / before, factor, 1e-4f);
  // More at the middle than at the ends.
  EXPECT_GT(factor, trunk->Find("Fat")->ScaleAt(0.0f));
  EXPECT_GT(factor, trunk->Find("Fat")->ScaleAt(1.0f));
}

TEST_F(MeshDeformationTest, GirthGrowsWithTheWeightAndKeepsOvershoot) {
  const auto limb = MeshDeformation::Load("Athlete_Limb");
  ASSERT_TRUE(limb.has_value());
  for (const char* shape : {"Fat", "Fit"}) {
    SCOPED_TRACE(shape);
    float previous = -1;
    for (float weight : {-20.0f, 0.0f, 25.0f, 50.0f, 75.0f, 100.0f, 150.0f}) {
      PrimitiveGeometry g = PrimitiveGeometry::Make(PrimitiveType::Capsule);
      limb->Apply(g, {shape}, {weight});
      const float girth = GirthAt(g, 0.25f);  // t 0.625: where Fit bulges
      EXPECT_GT(girth, previous) << "weight " << weight;
      previous = girth;
    }
  }
  // Overshoot keeps going along the same line: 150 adds half again what 100 adds.
  auto at = [&](float weight) { return limb->Factor(0.6f, {"Fit"}, {weight}); };
  EXPECT_NEAR(at(150) - 1, 1.5f * (at(100) - 1), 1e-5f);
}

TEST_F(MeshDeformationTest, DeformedNormalsStayUnitAndOutward) {
  const auto trunk = MeshDeformation::Load("Athlete_Trunk");
  ASSERT_TRUE(trunk.has_value());
  PrimitiveGeometry g = PrimitiveGeometry::Make(PrimitiveType::Capsule);
  trunk->Apply(g, {"Fat", "Fit"}, {100, 100});
  for (size_t i = 0; i < g.positions.size(); ++i) {
    EXPECT_NEAR(glm::length(g.normals[i]), 1, 1e-5f);
    const engine::Vector3 axis(0, std::fmax(-0.5f, std::fmin(0.5f, g.positions[i].y)), 0);
    EXPECT_GT(glm::dot(g.normals[i], g.positions[i] - axis), 0) << "vertex " << i;
  }
}

// Profile slopes tilt the normals: where the belly narrows towards the top, they lean up.
TEST_F(MeshDeformationTest, NormalsLeanWithTheProfile) {
  const auto parsed = MeshDeformation::Parse(
      R"({"shapes": [{"name": "Cone", "profile": [{"t": 0, "scale": 2}, {"t": 1, "scale": 1}]}]})",
      "Deformations/Test.json");
  ASSERT_TRUE(parsed.has_value());
  PrimitiveGeometry g = PrimitiveGeometry::Make(PrimitiveType::Cylinder);
  parsed->Apply(g, {"Cone"}, {100});
  int sides = 0;
  for (size_t i = 0; i < g.positions.size(); ++i) {
    const engine::Vector3 n = g.normals[i];
    if (std::fabs(n.y) > 0.99f)
      continue;  // caps stay flat
    ++sides;
    // Radius 0.5..1 over a height of 2: the side leans by atan(0.25).
    EXPECT_NEAR(n.y / std::sqrt(n.x * n.x + n.z * n.z), 0.25f, 1e-4f) << "vertex " << i;
  }
  EXPECT_GT(sides, 0);
}

TEST_F(MeshDeformationTest, BadDataIsRefusedNamingTheFile) {
  struct Case {
    const char* text;
    const char* problem;
  };
  const Case cases[] = {
      {"{", "not JSON"},
      {R"({"shape": []})", "no \"shapes\""},
      {R"({"shapes": [{"name": "", "profile": [{"t": 0}, {"t": 1}]}]})", "no name"},
      {R"({"shapes": [{"name": "Fat", "profile": [{"t": 0, "scale": 1}]}]})", "two points"},
      {R"({"shapes": [{"name": "Fat", "profile": [{"t": 0.5}, {"t": 0.2}]}]})", "t must rise"},
      {R"({"shapes": [{"name": "Fat", "profile": [{"t": 0}, {"t": 1.5}]}]})", "t must rise"},
      {R"({"shapes": [{"name": "Fat", "profile": [{"t": 0, "scale": 0}, {"t": 1}]}]})",
       "scale must be above 0"},
      {R"({"shapes": [{"name": "Fat", "profile": "wide"}]})", "profile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::LogCapture log;
    EXPECT_FALSE(MeshDeformation::Parse(c.text, "Deformations/Broken.json").has_value());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Deformations/Broken.json")) << log.lines()[0].text;
    EXPECT_TRUE(log.Contains(c.problem)) << log.lines()[0].text;
  }
  engine::LogCapture log;
  EXPECT_FALSE(MeshDeformation::Load("NoSuchMesh").has_value());
  EXPECT_TRUE(log.Contains("Deformations/NoSuchMesh.json"));
}

}  // namespace
