/*
 * Fetches a file's cached roots from the store that Resources uses, reports the outcome through
 * Resources, and hands the roots to ObjectCopier for copying.
 */
#include "engine/resources/SceneLoader.h"

#include "engine/core/ObjectCopier.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateStore.h"

namespace engine {

std::optional<std::vector<GameObject*>> SceneLoader::Load(std::string_view path) {
  std::string problem;
  const TemplateStore::Entry* entry = Resources::store().Get(path, problem);
  if (!entry) {
    Resources::Fail(problem);
    return std::nullopt;
  }
  Resources::Succeed();
  // The entry keeps ownership; these are borrowed, read-only sources.
  std::vector<const GameObject*> originals;
  for (const auto& root : entry->roots)
    originals.push_back(root.get());
  return ObjectCopier::CopyRoots(originals);
}

}  // namespace engine
