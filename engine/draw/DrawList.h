#pragma once
// DrawList: one frame of the scene as plain data, made by the extract step in the render phase
// and read by a GPU backend (or by a test, without a GPU).
//
// Spaces:
// - 3D draws are in world space; the camera gives view and projection (OpenGL clip space,
//   right-handed view looking down -Z, as glm builds it from Unity's left-handed +Z forward).
// - UI quads are in screen pixels (uiSize: the root canvases' world space, their logical layout
//   scaled onto the screen; 1080 x 1920 for the reference phone), origin bottom-left, +y up, the
//   same space the event system's raycasts use. The backend maps them onto the target whatever
//   its render resolution, so quality never moves a button.
// - Every draw carries the instance id of the object it came from (0: none), so an ID render can
//   be compared with raycasts.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

struct DrawCamera {
  Matrix4x4 view{1.0f};
  Matrix4x4 projection{1.0f};
  Vector3 position{0.0f};
  Color background{0, 0, 0, 1};
  bool skybox = true;  // clear to the sky, else to background
  uint64_t id = 0;
};

// The procedural sky: a vertical gradient (ground below the horizon, sky above).
struct DrawSky {
  Color top{0.35f, 0.62f, 0.95f, 1};
  Color horizon{0.85f, 0.92f, 1.0f, 1};
  Color ground{0.42f, 0.40f, 0.38f, 1};
  float exposure = 1;
};

struct DrawLight {
  Vector3 direction{0, -1, 0};  // the way the light travels, world space, unit length
  Color color{1, 1, 1, 1};
  float intensity = 1;
};

// A mesh is a primitive shape, deformed by its blend-shape weights (percent per shape, in the
// mesh's order; the deformation data says what each shape does).
struct MeshDraw {
  uint64_t id = 0;
  PrimitiveType primitive = PrimitiveType::Cube;
  std::string mesh;  // the Mesh's name: the key of its deformation data ("" none)
  std::vector<std::string> blendShapes;
  std::vector<float> blendWeights;
  Matrix4x4 world{1.0f};
  Color color{1, 1, 1, 1};     // the material's _Color
  Color emission{0, 0, 0, 1};  // _EmissionColor where the material has one
  float smoothness = 0.5f;     // _Glossiness
  bool transparent = false;    // colour alpha < 1 or a transparent shader
};

struct ParticleDraw {
  uint64_t id = 0;
  Vector3 position{0.0f};
  float size = 0.1f;
  float rotation = 0;  // degrees about the view axis
  Color color{1, 1, 1, 1};
};

// How a UI quad combines with what is below it: Alpha for straight-alpha sprites and glyphs.
enum class UiBlend : uint8_t { Alpha, PremultipliedAlpha };

// Quads: corners counter-clockwise from bottom-left, UVs in their atlas page (Atlas.h).
struct UiQuad {
  uint64_t id = 0;
  Vector2 position[4];  // canvas pixels
  Vector2 uv[4];
  Color color{1, 1, 1, 1};
  int page = 0;                // atlas page; page 0 holds the white texel at whiteUv
  Vector4 clip{0, 0, -1, -1};  // x, y, width, height in canvas pixels; width < 0: no clip
  UiBlend blend = UiBlend::Alpha;
};

// World-space text and world-space UI (name plates, plate numbers, rival flags).
struct WorldQuad {
  uint64_t id = 0;
  Vector3 position[4];
  Vector2 uv[4];
  Color color{1, 1, 1, 1};
  int page = 0;
};

struct DrawList {
  DrawCamera camera;
  DrawSky sky;
  Color ambient{0.212f, 0.227f, 0.259f, 1};
  std::vector<DrawLight> lights;
  std::vector<MeshDraw> meshes;  // opaque first, then transparent back to front
  std::vector<ParticleDraw> particles;
  std::vector<WorldQuad> worldQuads;  // after the meshes, depth-tested, blended
  std::vector<UiQuad> ui;             // painter's order, bottom to top
  Vector2 uiSize{1080, 1920};

  // Back to an empty frame; the lists keep their capacity, so a frame like the last one
  // allocates no list storage.
  void Clear() {
    camera = DrawCamera();
    sky = DrawSky();
    ambient = DrawList().ambient;
    uiSize = DrawList().uiSize;
    lights.clear();
    meshes.clear();
    particles.clear();
    worldQuads.clear();
    ui.clear();
  }
};

}  // namespace engine
