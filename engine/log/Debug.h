#pragma once
// Debug: the engine's log channels (info, warning, error, exception).
//
// Rules:
// - Every line goes to stderr and, once OpenLogFile has been called, to that file as well.
// - While a LogCapture is alive, lines are also handed to it (tests read them there); a capture
//   made with `silent` keeps them off stderr.
// - Main thread in practice; the sinks are guarded by a mutex so a worker thread may log too.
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

  // Appends to `path` from now on; false (and an error on stderr) when it cannot be opened.
  [[nodiscard]] static bool OpenLogFile(const std::string& path);
  static void CloseLogFile();
};

}  // namespace engine
