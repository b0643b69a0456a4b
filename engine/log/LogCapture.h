#pragma once
// LogCapture: collects every engine log line while it is alive (innermost capture wins).
#include <string>
#include <vector>

#include "engine/log/Debug.h"

namespace engine {

class LogCapture {
 public:
  struct Line {
    LogType type;
    std::string text;
  };

  explicit LogCapture(bool silent = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return _lines; }
  std::vector<std::string> Texts() const;
  std::vector<std::string> Texts(LogType type) const;
  bool Contains(std::string_view fragment) const;
  void Clear() { _lines.clear(); }

 private:
  friend class Debug;
  std::vector<Line> _lines;
  bool _silent;
  LogCapture* _outer = nullptr;
};

}  // namespace engine
