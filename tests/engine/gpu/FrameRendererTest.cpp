#include "engine/gpu/FrameRenderer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gpu/ForwardingDevice.h"
#include "engine/gpu/RecordingDevice.h"
#include "engine/log/LogCapture.h"

namespace sc::test {
namespace {

using engine::Atlas;
using engine::DrawList;
using engine::MeshDraw;
using engine::UiQuad;
using engine::Vector2;
using engine::Vector4;
using namespace engine::gpu;

// A recording device whose pipelines of one label fail to build, as a driver without a feature.
class FailingPipelineDevice final : public ForwardingDevice {
 public:
  explicit FailingPipelineDevice(std::string failing)
      : ForwardingDevice(inner), _failing(std::move(failing)) {}
  Pipeline MakePipeline(const PipelineDesc& d) override {
    return d.label == _failing ? Pipeline{} : inner.MakePipeline(d);
  }
  std::string name() const override { return "failing " + _failing; }

  RecordingDevice inner;

 private:
  std::string _failing;
};

// One recorded draw with the state it was made under.
struct DrawnCall {
  std::string pipeline;  // its label
  int first = 0, count = 0;
  bool scissor = false;
  ScissorRect rect;
};

class FrameRendererTest : public ::testing::Test {
 protected:
  // The draws of the recorded frame, in order.
  std::vector<DrawnCall> Draws(const RecordingDevice& recording) const {
    std::vector<DrawnCall> draws;
    std::string pipeline;
    bool scissor = false;
    ScissorRect rect;
    for (const RecordedCall& call : recording.calls()) {
      if (call.op == "ApplyPipeline") {
        const PipelineDesc* desc = recording.pipeline(Pipeline{call.handle});
        pipeline = desc ? desc->label : "?";
      } else if (call.op == "ApplyScissor") {
        rect = {call.ints.at(0), call.ints.at(1), call.ints.at(2), call.ints.at(3)};
        scissor = call.ints.at(4) != 0;
      } else if (call.op == "Draw") {
        draws.push_back({pipeline, call.ints.at(0), call.ints.at(1), scissor, rect});
      }
    }
    return draws;
  }
  static std::vector<std::string> Pipelines(const std::vector<DrawnCall>& draws) {
    std::vector<std::string> labels;
    for (const DrawnCall& draw : draws)
      labels.push_back(draw.pipeline);
    return labels;
  }
  static UiQuad Quad(uint64_t id, float x, float y, float size, int page = 0,
                     Vector4 clip = {0, 0, -1, -1}) {
    UiQuad quad;
    quad.id = id;
    quad.position[0] = {x, y};
    quad.position[1] = {x + size, y};
    quad.position[2] = {x + size, y + size};
    quad.position[3] = {x, y + size};
    quad.page = page;
    quad.clip = clip;
    return quad;
  }
  static MeshDraw Mesh(uint64_t id, bool transparent) {
    MeshDraw mesh;
    mesh.id = id;
    mesh.transparent = transparent;
    mesh.color = engine::Color(1, 1, 1, transparent ? 0.5f : 1.0f);
    return mesh;
  }
  // An atlas with a second page, so UI quads can name page 1.
  static Atlas TwoPages() {
    Atlas atlas(64);
    const std::vector<uint8_t> pixels(60 * 60 * 4, 255);
    atlas.Add("fills page 0", 60, 60, pixels.data());
    atlas.Add("goes to page 1", 60, 60, pixels.data());
    return atlas;
  }

  engine::LogCapture log{true};
  RecordingDevice device;
  Atlas atlas = TwoPages();
};

TEST_F(FrameRendererTest, OneCallForOpaqueAndOneForTransparentMeshes) {
  FrameRenderer renderer(device);
  ASSERT_TRUE(renderer.ok());
  DrawList list;
  list.camera.skybox = false;
  list.meshes = {Mesh(1, false), Mesh(2, false), Mesh(3, true), Mesh(4, true)};
  device.Clear();
  renderer.Render(list, atlas, 64, 32);
  const auto draws = Draws(device);
  EXPECT_THAT(Pipelines(draws), ::testing::ElementsAre("opaque meshes", "transparent meshes"))
      << device.Text();
  // A cube is 36 indices: each call holds both of its meshes.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].count, 2 * 36);
  EXPECT_EQ(draws[1].count, 2 * 36);
  EXPECT_EQ(device.Count("BeginPass"), 1u);
  EXPECT_EQ(device.Count("EndPass"), 1u);
  EXPECT_EQ(device.Refused(), 0u) << device.Text();
}

TEST_F(FrameRendererTest, IdModeDrawsTransparentMeshesWithTheOpaqueOnes) {
  FrameRenderer renderer(device);
  DrawList list;
  list.meshes = {Mesh(1, false), Mesh(3, true)};
  device.Clear();
  renderer.Render(list, atlas, 64, 32, RenderMode::Ids);
  const auto draws = Draws(device);
  ASSERT_THAT(Pipelines(draws), ::testing::ElementsAre("opaque meshes")) << device.Text();
  EXPECT_EQ(draws[0].count, 2 * 36);
}

TEST_F(FrameRendererTest, SkyOnlyWhenTheCameraClearsToItInColourMode) {
  struct Case {
    bool skybox;
    RenderMode mode;
    size_t skies;
  };
  for (const Case& c : {Case{true, RenderMode::Color, 1}, Case{false, RenderMode::Color, 0},
                        Case{true, RenderMode::Ids, 0}}) {
    FrameRenderer renderer(device);
    DrawList list;
    list.camera.skybox = c.skybox;
    device.Clear();
    renderer.Render(list, atlas, 16, 16, c.mode);
    const auto labels = Pipelines(Draws(device));
    EXPECT_EQ(size_t(std::count(labels.begin(), labels.end(), "sky")), c.skies)
        << "skybox " << c.skybox << " ids " << (c.mode == RenderMode::Ids);
    EXPECT_EQ(labels.size(), c.skies) << "an empty list draws nothing else";
  }
}

TEST_F(FrameRendererTest, UiBatchesFollowPageAndClipRunsWithTheClipAsScissor) {
  FrameRenderer renderer(device);
  DrawList list;
  list.camera.skybox = false;
  list.uiSize = {100, 200};
  const Vector4 clip{10, 20, 30, 40};
  list.ui = {Quad(1, 0, 0, 10),
             Quad(2, 10, 0, 10),     // page 0
             Quad(3, 0, 20, 10, 1),  // page 1
             Quad(4, 10, 20, 10, 1, clip),
             Quad(5, 20, 20, 10, 1, clip),  // page 1, clipped
             Quad(6, 0, 50, 10)};           // page 0 again
  device.Clear();
  renderer.Render(list, atlas, 50, 400);  // half as wide, twice as high as the UI
  const auto draws = Draws(device);
  ASSERT_EQ(draws.size(), 4u) << device.Text();
  struct Expected {
    int first, count;
    bool scissor;
  };
  const Expected expected[] = {{0, 12, false}, {12, 6, false}, {18, 12, true}, {30, 6, false}};
  for (size_t i = 0; i < draws.size(); ++i) {
    EXPECT_EQ(draws[i].pipeline, "ui") << i;
    EXPECT_EQ(draws[i].first, expected[i].first) << i;
    EXPECT_EQ(draws[i].count, expected[i].count) << i;
    EXPECT_EQ(draws[i].scissor, expected[i].scissor) << i;
  }
  // The clip in target pixels: x by 0.5, y by 2, origin bottom-left as the canvas.
  EXPECT_EQ(draws[2].rect.x, 5);
  EXPECT_EQ(draws[2].rect.y, 40);
  EXPECT_EQ(draws[2].rect.width, 15);
  EXPECT_EQ(draws[2].rect.height, 80);
  // The scissor does not outlive the UI.
  const RecordedCall* lastScissor = nullptr;
  for (const RecordedCall& call : device.calls())
    if (call.op == "ApplyScissor")
      lastScissor = &call;
  ASSERT_NE(lastScissor, nullptr);
  EXPECT_EQ(lastScissor->ints.at(4), 0);
  EXPECT_EQ(device.Refused(), 0u) << device.Text();
}

TEST_F(FrameRendererTest, UiBatchesBindTheirAtlasPage) {
  FrameRenderer renderer(device);
  DrawList list;
  list.camera.skybox = false;
  list.ui = {Quad(1, 0, 0, 10, 0), Quad(2, 0, 0, 10, 1)};
  device.Clear();
  renderer.Render(list, atlas, 16, 16);
  std::vector<uint32_t> bound;
  for (const RecordedCall& call : device.calls())
    if (call.op == "ApplyBindings" && call.images.size() == 1)
      bound.push_back(call.images[0]);
  ASSERT_EQ(bound.size(), 2u) << device.Text();
  EXPECT_NE(bound[0], bound[1]);
  for (uint32_t image : bound) {
    const ImageDesc* desc = device.image(Image{image});
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->label, "atlas page");
  }
}

TEST_F(FrameRendererTest, NothingIsDrawnWhenAPipelineFailedToBuild) {
  for (const char* failing : {"opaque meshes", "ui", "sky", "present"}) {
    FailingPipelineDevice failing_device(failing);
    FrameRenderer renderer(failing_device);
    EXPECT_FALSE(renderer.ok()) << failing;
    EXPECT_THAT(log.Texts(engine::LogType::Error),
                ::testing::ElementsAre(::testing::HasSubstr("could not make")))
        << failing;
    log.Clear();
    DrawList list;
    list.meshes = {Mesh(1, false)};
    list.ui = {Quad(1, 0, 0, 10)};
    failing_device.inner.Clear();
    renderer.Render(list, atlas, 16, 16);
    renderer.Present(32, 32);
    EXPECT_EQ(failing_device.inner.Count("Draw"), 0u) << failing;
    EXPECT_EQ(failing_device.inner.Count("BeginPass"), 0u) << failing;
  }
}

}  // namespace
}  // namespace sc::test
