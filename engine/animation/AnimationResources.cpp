/*
 * Loads animation clips and animator controllers from JSON files under a root folder and caches
 * them by name in one process-wide store. A load tries the cache, checks the name, reads the file,
 * parses it into a plain record and builds the object from that. Controllers get their clips
 * through LoadClip, so both share one clip cache. Failures return null, are logged and leave their
 * message in lastError; a successful load clears it. The store has no lock, so calls from several
 * threads must be serialised by the caller.
 */
#include "engine/animation/AnimationResources.h"

#include "engine/resources/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/animation/JsonMembers.h"
#include "engine/json/JsonUtility.h"
#include "engine/log/Debug.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// The transparent std::less<> lets find take a string_view without building a std::string. An
// unset root means the default folder of Resources.
struct Store {
  std::optional<fs::path> root;
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers;
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
  std::string lastError;
};

Store& store() {
  static Store instance;
  return instance;
}

// Checks the text of the name alone and refuses "..", but only as a whole path component: "a/../b"
// fails, "a..b" passes.
bool SafeName(std::string_view name) {
  if (name.empty() || name.front() == '/')
    return false;
  size_t start = 0;
  while (start <= name.size()) {
    // The min turns npos into the end of the name, so the last component is checked too; start
    // then becomes size + 1 and the loop ends.
    const size_t slash = std::min(name.find('/', start), name.size());
    if (name.substr(start, slash - start) == "..")
      return false;
    start = slash + 1;
  }
  return true;
}

// `text` is written only on success and `problem` only on failure.
bool ReadFile(const std::string& relative, std::string& text, std::string& problem) {
  const fs::path root = AnimationResources::root();
  if (root.empty()) {
    problem = "no resources folder (set SHAPECLASH_RESOURCES or call AnimationResources::SetRoot)";
    return false;
  }
  std::error_code error;
  const fs::path file = root / relative;
  if (!fs::is_regular_file(file, error)) {
    problem = "no such file";
    return false;
  }
  const fs::path real = fs::canonical(file, error);
  // canonical resolves symbolic links, which a check of the name cannot see. The root is resolved
  // only if the file was, because a successful second call would clear the first one's error.
  const fs::path realRoot = error ? fs::path() : fs::canonical(root, error);
  // Compares component by component, not by characters: for root /data/res and file /data/res2/a
  // it stops at res against res2, so the file counts as outside.
  const auto [rootEnd, fileAt] =
      std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
  // The error must be tested as well: after one, realRoot is empty and the mismatch alone would
  // look like a match.
  if (error || rootEnd != realRoot.end()) {
    problem = "the name leaves the resources folder";
    return false;
  }
  // Opens the resolved path, the one that was just compared with the root.
  std::ifstream in(real, std::ios::binary);
  if (!in) {
    problem = "the file cannot be read";
    return false;
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  text = contents.str();
  return true;
}

// Yields messages such as "AnimationClip: Animation/Clips/Crouch.json: no such file".
void Fail(const std::string& kind, const std::string& file, const std::string& problem) {
  store().lastError = kind + ": " + file + ": " + problem;
  Debug::LogError(store().lastError);
}

template <class R>
bool ParseRecord(std::string_view text, R& record, std::string& problem) {
  // The last argument turns exceptions off, so bad input comes back as a discarded value.
  Json value = Json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) {
    problem = "not valid JSON";
    return false;
  }
  if (!value.is_object()) {
    problem = "the top level: expected an object, found " + std::string(value.type_name());
    return false;
  }
  // An empty problem means no unknown member was found; only then are the values converted into
  // the record.
  problem = JsonMembers::FindUnknown(value, record);
  return problem.empty() && JsonUtility::FromJsonValue(value, record, problem);
}

std::string ClipFile(std::string_view name) {
  return "Animation/Clips/" + std::string(name) + ".json";
}

}  // namespace

// `file` only labels error messages; nothing is read from it, and the clip is not cached here.
std::shared_ptr<const AnimationClip> AnimationResources::ClipFromJson(std::string_view text,
                                                                      const std::string& file) {
  AnimationClipData data;
  auto clip = std::make_shared<AnimationClip>();
  std::string problem;
  if (!ParseRecord(text, data, problem) || !AnimationClip::FromData(data, *clip, problem)) {
    Fail("AnimationClip", file, problem);
    return nullptr;
  }
  store().lastError.clear();
  return clip;
}

std::shared_ptr<const AnimatorController> AnimationResources::ControllerFromJson(
    std::string_view text, const std::string& file) {
  AnimatorControllerData data;
  auto controller = std::make_shared<AnimatorController>();
  std::string problem;
  // LoadClip reports through the shared lastError, so its text is copied out at once, before
  // another load or Fail replaces it.
  const auto clips = [](const std::string& name, std::string& clipProblem) {
    auto clip = LoadClip(name);
    if (!clip)
      clipProblem = store().lastError;
    return clip;
  };
  if (!ParseRecord(text, data, problem) ||
      !AnimatorController::FromData(data, clips, *controller, problem)) {
    Fail("AnimatorController", file, problem);
    return nullptr;
  }
  store().lastError.clear();
  return controller;
}

std::shared_ptr<const AnimationClip> AnimationResources::LoadClip(std::string_view name) {
  Store& s = store();
  // The cache is searched before the name is checked; that is enough because only names that
  // passed the check are ever stored. A hit clears lastError so that it describes this call.
  if (auto found = s.clips.find(name); found != s.clips.end()) {
    s.lastError.clear();
    return found->second;
  }
  const std::string file = ClipFile(name);
  std::string text, problem;
  if (!SafeName(name)) {
    Fail("AnimationClip", file, "the name leaves the resources folder");
    return nullptr;
  }
  if (!ReadFile(file, text, problem)) {
    Fail("AnimationClip", file, problem);
    return nullptr;
  }
  auto clip = ClipFromJson(text, file);
  // Failures are not cached, so a later call reads the file again.
  if (clip)
    s.clips.emplace(std::string(name), clip);
  return clip;
}

std::shared_ptr<const AnimatorController> AnimationResources::LoadController(
    std::string_view name) {
  Store& s = store();
  if (auto found = s.controllers.find(name); found != s.controllers.end()) {
    s.lastError.clear();
    return found->second;
  }
  const std::string file = "Animation/" + std::string(name) + ".json";
  std::string text, problem;
  if (!SafeName(name)) {
    Fail("AnimatorController", file, "the name leaves the resources folder");
    return nullptr;
  }
  if (!ReadFile(file, text, problem)) {
    Fail("AnimatorController", file, problem);
    return nullptr;
  }
  // Clips loaded on the way stay cached even if the controller itself then fails.
  auto controller = ControllerFromJson(text, file);
  if (controller)
    s.controllers.emplace(std::string(name), controller);
  return controller;
}

void AnimationResources::SetRoot(const fs::path& root) {
  // The caches are keyed by name without the folder, so old entries would otherwise hide files of
  // the new root.
  UnloadAll();
  store().root = root;
}

// The template loader's folder unless set here, so both read one folder by default.
fs::path AnimationResources::root() {
  const Store& s = store();
  // A root set to an empty path does not fall back to Resources; ReadFile then reports that there
  // is no folder.
  return s.root ? *s.root : Resources::root();
}

// Drops only the store's references: objects that callers still hold live on, and a later load
// builds a new one. The root and lastError are kept.
void AnimationResources::UnloadAll() {
  store().controllers.clear();
  store().clips.clear();
}

// Refers to the store's own string, which later loads overwrite; copy it to keep the message.
const std::string& AnimationResources::lastError() {
  return store().lastError;
}

}  // namespace engine
