#pragma once
// Reading the game's printed lines in the window tests.
#include <sstream>
#include <string>
#include <vector>

namespace app::test {

// A word-separated field of a level or summary line: the one after `name`.
inline std::string FieldAfter(const std::string& line, const std::string& name) {
  std::istringstream in(line);
  for (std::string word; in >> word;)
    if (word == name && in >> word)
      return word;
  return "";
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

}  // namespace app::test
