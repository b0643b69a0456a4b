#pragma once
// TemplateStore: the loaded template and scene files of one resources folder, by path. Owns the
// detached objects they were built into (see ObjectCopier): none of them is in a scene.
//
// Rules:
// - A file is read, parsed and built once; later requests get the same objects until Clear
//   (or a new root), after which every Ref to them reads null.
// - A file that fails is not kept: the next request tries again.
// - Prefabs nest at most TemplateBuilder::kMaxDepth files deep ("prefabs nested more than 256
//   deep"), however few objects they hold.
// - Errors read "<file>: <problem>" ("Levels/X.json: malformed JSON at line 2, column 1: ...");
//   Resources puts its own name in front.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class TemplateStore {
 public:
  struct Entry {
    std::vector<std::unique_ptr<GameObject>> roots;  // one for a template file
    bool scene = false;                              // a {"roots": [...]} file
  };

  TemplateStore();
  ~TemplateStore();

  // The file `path` names; null with the problem in `error`.
  const Entry* Get(std::string_view path, std::string& error);
  // Like Get, but only a template file (one root) will do.
  const GameObject* GetTemplate(std::string_view path, std::string& error);

  void SetRoot(std::filesystem::path root);
  const std::filesystem::path& root() const { return _root; }
  void Clear();

 private:
  bool Build(std::string_view path, Entry& entry, std::string& error);

  std::filesystem::path _root;
  std::map<std::string, Entry, std::less<>> _entries;
  std::vector<std::string> _loading;  // files being built, to catch a template including itself
};

}  // namespace engine
