/*
 * Keeps one template store and one error text for the whole process, and has each load either
 * clear that text or replace and log it.
 */
#include "engine/resources/Resources.h"

#include "engine/log/Debug.h"
#include "engine/resources/TemplateStore.h"

namespace engine {
namespace {

std::string& LastError() {
  static std::string text;
  return text;
}

}  // namespace

// Built on first use, so it does not depend on the order in which other files' static objects are
// initialised.
TemplateStore& Resources::store() {
  static TemplateStore templates;
  return templates;
}

void Resources::Succeed() {
  LastError().clear();
}

void Resources::Fail(const std::string& problem) {
  LastError() = "Resources: " + problem;
  Debug::LogError(LastError());
}

const GameObject* Resources::Load(std::string_view path) {
  std::string problem;
  const GameObject* found = store().GetTemplate(path, problem);
  if (!found) {
    Fail(problem);
    return nullptr;
  }
  Succeed();
  return found;
}

void Resources::SetRoot(const std::filesystem::path& root) {
  store().SetRoot(root);
}

std::filesystem::path Resources::root() {
  return store().root();
}

void Resources::UnloadAll() {
  store().Clear();
}

const std::string& Resources::lastError() {
  return LastError();
}

}  // namespace engine
