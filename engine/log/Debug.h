#pragma once
// Debug: the engine's log channels (info, warning, error, exception).
//
// Rules:
// - Every line goes to stderr and, once OpenLogFile has been called, to that file as well.
// - In the file each line starts with the UTC time it was written (ISO 8601, milliseconds:
//   "2026-01-01T09:30:00.250Z [info] text"). A file that reaches its size limit is renamed to
//   "<path>.1" (replacing the one before) and a new one is begun, so the log never holds more
//   than about twice the limit.
// - While a LogCapture is alive, lines are also handed to it (tests read them there); a capture
//   made with `silent` keeps them off stderr.
// - Main thread in practice; the sinks are guarded by a mutex so a worker thread may log too.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Info, Warning, Error, Exception };

std::string_view ToString(LogType type);

class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  // The exception channel: Unity logs the exception's message with its type in front.
  static void LogException(std::string_view message);

  static void Write(LogType type, std::string_view message);

  static constexpr size_t DefaultLogFileBytes = size_t(1) << 20;

  // Appends to `path` from now on (mode 0600); why not (the system's reason) when it cannot be
  // opened, and nothing is logged then: the caller says what it means for the run.
  [[nodiscard]] static std::optional<std::string> OpenLogFile(
      const std::string& path, size_t maxBytes = DefaultLogFileBytes);
  static void CloseLogFile();
};

}  // namespace engine
