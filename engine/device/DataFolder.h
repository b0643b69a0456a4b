#pragma once
// DataFolder: where the game keeps its files when nobody set a path.
//
// Rules: SHAPECLASH_DATA_DIR, else $XDG_DATA_HOME/<name> (only an absolute XDG_DATA_HOME
// counts), else $HOME/.local/share/<name> (the passwd entry's home when HOME is unset); the name
// is the product's data folder name ("shapeclash" unless Application::SetProduct names another).
#include <string>

namespace engine {

std::string DefaultDataFolder();

}  // namespace engine
