#include "engine/draw/SceneExtract.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/draw/ParticleLook.h"
#include "engine/draw/SceneCanvas.h"
#include "engine/draw/SceneText.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"

namespace engine {

namespace {

constexpr std::string_view kProceduralSky = "Skybox/Procedural";

void ExtractCamera(float aspect, DrawList& out) {
  Camera* camera = Camera::main();
  if (!camera)
    return;
  DrawCamera& draw = out.camera;
  draw.id = camera->gameObject().GetInstanceID();
  draw.view = camera->worldToCameraMatrix();
  draw.position = camera->transform().position();
  draw.background = camera->backgroundColor();
  if (aspect <= 0 || aspect == camera->aspect()) {
    draw.projection = camera->projectionMatrix();
  } else if (camera->orthographic()) {
    const float half = camera->orthographicSize();
    draw.projection = glm::ortho(-half * aspect, half * aspect, -half, half,
                                 camera->nearClipPlane(), camera->farClipPlane());
  } else {
    draw.projection = glm::perspective(camera->fieldOfView() * Mathf::Deg2Rad, aspect,
                                       camera->nearClipPlane(), camera->farClipPlane());
  }
}

// The procedural sky's tint of 0.5 grey is its neutral look: DrawSky's defaults.
void ExtractSky(DrawList& out) {
  const RenderSettings::State& settings = RenderSettings::current();
  out.ambient = settings.ambientLight * settings.ambientIntensity;
  out.ambient.a = 1;
  out.camera.skybox = settings.skybox != nullptr;
  const Material* sky = settings.skybox.get();
  if (!sky || sky->shader() != kProceduralSky)
    return;
  const DrawSky neutral;
  if (sky->HasProperty("_SkyTint")) {
    const Color tint = sky->GetColor("_SkyTint") * 2;
    out.sky.top = neutral.top * tint;
    out.sky.horizon = Color::Lerp(out.sky.top, Color::white(), 0.7f);
    out.sky.top.a = out.sky.horizon.a = 1;
  }
  if (sky->HasProperty("_GroundColor"))
    out.sky.ground = sky->GetColor("_GroundColor");
  if (sky->HasProperty("_Exposure"))
    out.sky.exposure = sky->GetFloat("_Exposure");
}

void ExtractLights(Scene& scene, DrawList& out) {
  for (Light* light : Object::FindObjectsOfTypeIn<Light>(scene)) {
    if (!light->isActiveAndEnabled())
      continue;
    out.lights.push_back({light->transform().forward(), light->color(), light->intensity()});
  }
}

bool IsTransparentShader(std::string_view shader) {
  for (std::string_view word : {"Transparent", "Fade", "Particles", "UI/"})
    if (shader.find(word) != std::string_view::npos)
      return true;
  return false;
}

void ApplyMaterial(const Material* material, MeshDraw& draw) {
  if (!material)
    return;
  if (material->HasProperty("_Color"))
    draw.color = material->GetColor("_Color");
  if (material->HasProperty("_EmissionColor"))
    draw.emission = material->GetColor("_EmissionColor");
  if (material->HasProperty("_Glossiness"))
    draw.smoothness = material->GetFloat("_Glossiness");
  draw.transparent = draw.color.a < 1 || IsTransparentShader(material->shader());
}

// A draw for `renderer` showing `mesh`; false when there is nothing to draw.
bool MakeMeshDraw(Renderer& renderer, const std::shared_ptr<Mesh>& mesh, MeshDraw& draw) {
  if (!mesh || !mesh->shape())
    return false;
  draw.id = renderer.gameObject().GetInstanceID();
  draw.primitive = *mesh->shape();
  draw.mesh = mesh->name();
  draw.world = renderer.transform().localToWorldMatrix();
  ApplyMaterial(renderer.sharedMaterial().get(), draw);
  return true;
}

void ExtractMeshes(Scene& scene, DrawList& out) {
  std::vector<MeshDraw> transparent;
  auto keep = [&](MeshDraw&& draw) {
    (draw.transparent ? transparent : out.meshes).push_back(std::move(draw));
  };
  for (MeshRenderer* renderer : Object::FindObjectsOfTypeIn<MeshRenderer>(scene)) {
    MeshFilter* filter = renderer->GetComponent<MeshFilter>();
    MeshDraw draw;
    if (renderer->isVisible() && filter && MakeMeshDraw(*renderer, filter->sharedMesh(), draw))
      keep(std::move(draw));
  }
  for (SkinnedMeshRenderer* renderer : Object::FindObjectsOfTypeIn<SkinnedMeshRenderer>(scene)) {
    const std::shared_ptr<Mesh> mesh = renderer->sharedMesh();
    MeshDraw draw;
    if (!renderer->isVisible() || !MakeMeshDraw(*renderer, mesh, draw))
      continue;
    for (int i = 0; i < mesh->blendShapeCount(); ++i) {
      draw.blendShapes.push_back(mesh->GetBlendShapeName(i));
      draw.blendWeights.push_back(renderer->GetBlendShapeWeight(i));
    }
    keep(std::move(draw));
  }
  // Back to front by distance from the camera; ties keep hierarchy order.
  const Vector3 eye = out.camera.position;
  auto distance = [&eye](const MeshDraw& draw) {
    const Vector3 centre(draw.world[3]);
    return glm::dot(centre - eye, centre - eye);
  };
  std::stable_sort(transparent.begin(), transparent.end(),
                   [&](const MeshDraw& a, const MeshDraw& b) { return distance(a) > distance(b); });
  for (MeshDraw& draw : transparent)
    out.meshes.push_back(std::move(draw));
}

void ExtractParticles(Scene& scene, DrawList& out) {
  const ParticleLook look;
  for (ParticleSystem* system : Object::FindObjectsOfTypeIn<ParticleSystem>(scene))
    if (system->isActiveAndEnabled())
      look.Append(*system, out.particles);
}

void ExtractTexts(Scene& scene, GlyphCache& glyphs, DrawList& out) {
  for (TextMesh* text : Object::FindObjectsOfTypeIn<TextMesh>(scene))
    if (text->gameObject().activeInHierarchy())
      AppendTextMesh(*text, glyphs, out.camera, out.worldQuads);
}

}  // namespace

void ExtractScene(Engine& engine, SpriteSource& sprites, Atlas& atlas, float aspect,
                  DrawList& out) {
  GlyphCache glyphs(atlas, kWorldGlyphPixelsPerUnit);
  ExtractScene(engine, sprites, glyphs, aspect, out);
}

void ExtractScene(Engine& engine, SpriteSource& sprites, GlyphCache& worldGlyphs, float aspect,
                  DrawList& out) {
  Scene& scene = engine.scene();
  ExtractCamera(aspect, out);
  ExtractSky(out);
  ExtractLights(scene, out);
  ExtractMeshes(scene, out);
  ExtractParticles(scene, out);
  ExtractTexts(scene, worldGlyphs, out);
  AppendWorldCanvases(engine, sprites, worldGlyphs, out.camera, out.worldQuads);
}

}  // namespace engine
