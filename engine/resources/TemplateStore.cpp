#include "engine/resources/TemplateStore.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/json/JsonUtility.h"
#include "engine/resources/ResourcePath.h"
#include "engine/resources/TemplateBuilder.h"

namespace engine {
namespace {

bool ReadText(const std::filesystem::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return false;
  std::ostringstream buffer;
  // An empty file still counts as read: inserting nothing only sets buffer's failbit, text ends up
  // empty, and Json::parse then reports the problem.
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

// nlohmann's message without its exception tag: "at line 2, column 1: syntax error ...".
std::string ParseProblem(const Json::parse_error& error) {
  const std::string what = error.what();
  const size_t at = what.find("parse error ");
  return at == std::string::npos ? what : what.substr(at + std::string("parse error ").size());
}

std::string LastSegment(std::string_view path) {
  // "Levels/Intro" gives "Intro"; a path without a slash is kept whole.
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

TemplateStore::TemplateStore() : _root(ResourcePath::DefaultRoot()) {}
TemplateStore::~TemplateStore() = default;

void TemplateStore::SetRoot(std::filesystem::path root) {
  // Entries are keyed by path alone, so ones from the old root would otherwise answer for the new
  // folder.
  Clear();
  _root = std::move(root);
}

void TemplateStore::Clear() {
  _entries.clear();
}

const TemplateStore::Entry* TemplateStore::Get(std::string_view path, std::string& error) {
  if (auto found = _entries.find(path); found != _entries.end())
    return &found->second;
  if (std::find(_loading.begin(), _loading.end(), path) != _loading.end()) {
    error = "the template includes itself";
    return nullptr;
  }
  // Prefabs that are the roots of prefabs add no depth to the objects, but each is a build
  // inside the one that includes it.
  if (_loading.size() >= size_t(TemplateBuilder::kMaxDepth)) {
    error = "prefabs nested more than " + std::to_string(TemplateBuilder::kMaxDepth) + " deep";
    return nullptr;
  }
  Entry entry;
  _loading.emplace_back(path);
  const bool built = Build(path, entry, error);
  _loading.pop_back();
  if (!built)
    return nullptr;
  return &_entries.emplace(std::string(path), std::move(entry)).first->second;
}

const GameObject* TemplateStore::GetTemplate(std::string_view path, std::string& error) {
  const Entry* entry = Get(path, error);
  if (!entry)
    return nullptr;
  if (entry->scene) {
    error = ResourcePath::FileName(path) +
            ": a scene file, not a template (load it with SceneLoader::Load)";
    return nullptr;
  }
  // Build gives a non-scene entry exactly one root, so front() is valid here.
  return entry->roots.front().get();
}

bool TemplateStore::Build(std::string_view path, Entry& entry, std::string& error) {
  std::filesystem::path file;
  if (!ResourcePath::Resolve(_root, path, file, error))
    return false;
  const std::string fileName = ResourcePath::FileName(path);
  std::string text;
  if (!ReadText(file, text)) {
    error = fileName + ": cannot be read";
    return false;
  }
  Json document;
  try {
    document = Json::parse(text);
  } catch (const Json::parse_error& parseError) {
    error = fileName + ": malformed JSON " + ParseProblem(parseError);
    return false;
  }

  TemplateBuilder builder(LastSegment(path),
                          [this](const std::string& included, std::string& problem) {
                            return GetTemplate(included, problem);
                          });
  std::string problem;
  entry.scene = document.is_object() && document.contains("roots");
  if (entry.scene) {
    if (!builder.BuildScene(document, entry.roots, problem)) {
      error = fileName + ": " + problem;
      return false;
    }
    return true;
  }
  std::unique_ptr<GameObject> root = builder.BuildTemplate(document, problem);
  if (!root) {
    error = fileName + ": " + problem;
    return false;
  }
  entry.roots.push_back(std::move(root));
  return true;
}

}  // namespace engine
