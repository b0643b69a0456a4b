#pragma once
// ResourcesTest: an engine plus an empty resources folder (a temporary directory) that the test
// writes template files into.
#include <filesystem>
#include <fstream>
#include <string>

#include "TestComponents.h"
#include "engine/resources/Resources.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace sc::test {

class ResourcesTest : public EngineTest {
 protected:
  ResourcesTest() {
    std::filesystem::create_directories(root());
    engine::Resources::SetRoot(root());
    Panel::Log().clear();
  }
  ~ResourcesTest() override { engine::Resources::UnloadAll(); }

  std::filesystem::path root() const { return _dir.path() / "res"; }
  std::filesystem::path outside() const { return _dir.path(); }

  // Writes `text` to "<root>/<path>.json".
  void Write(const std::string& path, const std::string& text) const {
    const std::filesystem::path file = root() / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

 private:
  TempDir _dir;
};

}  // namespace sc::test
