#include "framework/stats/TextBackedStat.h"

#include <fmt/format.h>

#include "engine/log/Debug.h"
#include "framework/stats/StatTypeName.h"

namespace framework {

void TextBackedStat::Reconstruct(const std::string& text) {
  const engine::Json value = engine::Json::parse(text, nullptr, false);
  bool read = false;
  if (!value.is_discarded()) {
    _reconstructing = true;
    read = ReadHeld(value);
    _reconstructing = false;
  }
  if (!read) {
    engine::Debug::LogError(
        fmt::format("Stats: stored text does not fit a {0} stat; it keeps its value",
                    StatTypeName(GetStatType())));
    return;
  }
  SetCurrent(HeldToJson().dump());
}

bool TextBackedStat::RefreshAfterReplace() {
  std::string text = HeldToJson().dump();
  if (text == Current())
    return false;
  SetCurrent(std::move(text));
  SetIsDirty(true);
  return true;
}

void TextBackedStat::OnHeldChanged() {
  if (_reconstructing)
    return;
  SetCurrent(HeldToJson().dump());
  SetIsDirty(true);
}

}  // namespace framework
