#pragma once
// HasLine: whether a captured log holds a line with exactly this text (Contains matches parts).
#include <algorithm>
#include <string_view>

#include "engine/log/LogCapture.h"

namespace sc::test {

inline bool HasLine(const engine::LogCapture& log, std::string_view text) {
  return std::ranges::any_of(
      log.lines(), [text](const engine::LogCapture::Line& line) { return line.text == text; });
}

}  // namespace sc::test
