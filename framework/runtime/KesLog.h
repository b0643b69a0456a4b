#pragma once
// KesLog: the per-component logger. Each class that logs owns one, named after itself.
//
// Rules:
// - A call writes only if the logger's threshold `DebugLevel` is at most the call's level
//   (threshold None passes everything, Special nothing) and the process-wide switch
//   `IsDebugModeOn` is on. The switch starts off; the host turns it on.
// - Line shape: ComponentName() + ("[" prefix "]" when a prefix is given) + ": " + message, e.g.
//   "[Store] [Save]: done", "[Store] : done", ": done". Debug lines get "[DEBUG] " in front.
// - Channels: Debug -> engine warning (so it shows in device logs), Info -> info,
//   Warning -> warning, Exception -> exception, Error and Special -> error.
// - No history, no file, no other output.
#include <atomic>
#include <string>
#include <string_view>

#include "framework/runtime/DebugLevels.h"

namespace framework {

class KesLog {
 public:
  // Atomic so that a worker thread's log call can read it safely.
  static inline std::atomic<bool> IsDebugModeOn{false};

  KesLog(std::string componentName, DebugLevels debugLevel);

  DebugLevels DebugLevel;

  // "" for an empty name, otherwise "[" name "] ". SetComponentName stores the raw name.
  std::string ComponentName() const;
  void SetComponentName(std::string componentName) { _componentName = std::move(componentName); }

  // Whether a call at `level` would write: callers skip building a costly message otherwise.
  bool Writes(DebugLevels level) const { return IsDebugModeOn && Passes(level); }

  void Debug(std::string_view log, std::string_view prefix = "") const;
  void Info(std::string_view log, std::string_view prefix = "") const;
  void Warning(std::string_view log, std::string_view prefix = "") const;
  void Error(std::string_view log, std::string_view prefix = "") const;

 protected:
  // The line writer; also handles Exception and Special, which have no public call.
  void ShowLog(std::string_view log, DebugLevels level, std::string_view prefix) const;

 private:
  bool Passes(DebugLevels level) const { return int(DebugLevel) <= int(level); }

  std::string _componentName;
};

}  // namespace framework
