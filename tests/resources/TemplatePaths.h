#pragma once
// TemplatePaths: the resource paths of every template and scene file authored today, sorted.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"

namespace sc::test {

inline std::vector<std::string> TemplateAndScenePaths() {
  namespace fs = std::filesystem;
  std::vector<std::string> paths;
  const fs::path root = engine::Resources::root();
  for (const char* folder : {"Levels", "Props", "UI", "Characters", "Scenes"})
    for (const auto& file : fs::directory_iterator(root / folder))
      if (file.path().extension() == ".json")
        paths.push_back(fs::relative(file.path(), root).replace_extension().generic_string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace sc::test
