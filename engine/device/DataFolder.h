#pragma once
// DataFolder: where the game keeps its files when nobody set a path.
//
// Rules: SHAPECLASH_DATA_DIR, else $XDG_DATA_HOME/shapeclash (only an absolute XDG_DATA_HOME
// counts), else $HOME/.local/share/shapeclash (the passwd entry's home when HOME is unset).
#include <string>

namespace engine {

std::string DefaultDataFolder();

}  // namespace engine
