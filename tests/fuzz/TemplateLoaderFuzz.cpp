// The template and scene loader on one resources file: loaded as a template and instantiated,
// or else as a scene placed into the current scene, with the engine's components registered as
// in the game. The file is written into a scratch resources folder, since the loader reads files.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/log/LogCapture.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneLoader.h"
#include "tests/support/TempDir.h"

namespace {

struct LoaderRig {
  sc::test::TempDir dir;
  engine::Engine engine{std::make_unique<engine::ManualClock>(1.0 / 60.0)};
  LoaderRig() { engine::Resources::SetRoot(dir.path()); }
};

void ClearScene(engine::Scene& scene) {
  while (!scene.roots().empty())
    engine::Object::DestroyImmediate(scene.roots().back().get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Never destroyed: the engine's own statics may be gone at exit.
  static LoaderRig& rig = *new LoaderRig;
  std::ofstream(rig.dir.path() / "Fuzz.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  engine::LogCapture log;
  engine::Resources::UnloadAll();
  if (const engine::GameObject* loaded = engine::Resources::Load("Fuzz"))
    (void)engine::Object::Instantiate(*loaded);
  else
    (void)engine::SceneLoader::Load("Fuzz");
  ClearScene(rig.engine.scene());
  return 0;
}
