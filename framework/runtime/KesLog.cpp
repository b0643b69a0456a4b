#include "framework/runtime/KesLog.h"

#include "engine/log/Debug.h"

namespace framework {

KesLog::KesLog(std::string componentName, DebugLevels debugLevel)
    : DebugLevel(debugLevel), _componentName(std::move(componentName)) {}

std::string KesLog::ComponentName() const {
  if (_componentName.empty())
    return "";
  return "[" + _componentName + "] ";
}

void KesLog::Debug(std::string_view log, std::string_view prefix) const {
  // With threshold Info (10), Debug (5) is dropped because 10 <= 5 is false, while Warning (20)
  // and Error (40) pass.
  if (Passes(DebugLevels::Debug))
    ShowLog(log, DebugLevels::Debug, prefix);
}

void KesLog::Info(std::string_view log, std::string_view prefix) const {
  if (Passes(DebugLevels::Info))
    ShowLog(log, DebugLevels::Info, prefix);
}

void KesLog::Warning(std::string_view log, std::string_view prefix) const {
  if (Passes(DebugLevels::Warning))
    ShowLog(log, DebugLevels::Warning, prefix);
}

void KesLog::Error(std::string_view log, std::string_view prefix) const {
  if (Passes(DebugLevels::Error))
    ShowLog(log, DebugLevels::Error, prefix);
}

void KesLog::ShowLog(std::string_view log, DebugLevels level, std::string_view prefix) const {
  if (!IsDebugModeOn)
    return;
  std::string line = ComponentName();
  if (!prefix.empty()) {
    line += '[';
    line += prefix;
    line += ']';
  }
  line += ": ";
  line += log;
  switch (level) {
    case DebugLevels::Debug:
      engine::Debug::LogWarning("[DEBUG] " + line);
      break;
    case DebugLevels::Info:
      engine::Debug::Log(line);
      break;
    case DebugLevels::Warning:
      engine::Debug::LogWarning(line);
      break;
    case DebugLevels::Exception:
      engine::Debug::LogException(line);
      break;
    case DebugLevels::Error:
    case DebugLevels::Special:
      engine::Debug::LogError(line);
      break;
    case DebugLevels::None:
      break;
  }
}

}  // namespace framework
