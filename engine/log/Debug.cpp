/*
 * Sends each log line through Debug::Write to up to three sinks: the innermost live LogCapture,
 * stderr and an append-mode file. The sinks sit in one process-wide record, and its mutex is taken
 * to log, to open or close the file and to start or end a capture. Captures form a stack linked by
 * _outer, so they must end in the reverse order of their start.
 */
#include "engine/log/Debug.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "engine/log/LogCapture.h"

namespace engine {
namespace {

struct Sinks {
  std::mutex mutex;
  std::FILE* file = nullptr;
  LogCapture* capture = nullptr;
};

Sinks& sinks() {
  static Sinks s;
  return s;
}

}  // namespace

std::string_view ToString(LogType type) {
  switch (type) {
    case LogType::Info:
      return "info";
    case LogType::Warning:
      return "warning";
    case LogType::Error:
      return "error";
    case LogType::Exception:
      return "exception";
  }
  return "?";
}

void Debug::Log(std::string_view message) {
  Write(LogType::Info, message);
}
void Debug::LogWarning(std::string_view message) {
  Write(LogType::Warning, message);
}
void Debug::LogError(std::string_view message) {
  Write(LogType::Error, message);
}
void Debug::LogException(std::string_view message) {
  Write(LogType::Exception, message);
}

void Debug::Write(LogType type, std::string_view message) {
  Sinks& s = sinks();
  std::lock_guard lock(s.mutex);
  bool toStderr = true;
  if (s.capture) {
    s.capture->_lines.push_back({type, std::string(message)});
    // A silent capture holds lines back from stderr only; an open log file still receives them.
    toStderr = !s.capture->_silent;
  }
  const auto tag = ToString(type);
  if (toStderr) {
    // The explicit precision is needed because a string_view need not end in a null byte.
    std::fprintf(stderr, "[%.*s] %.*s\n", int(tag.size()), tag.data(), int(message.size()),
                 message.data());
  }
  if (s.file) {
    std::fprintf(s.file, "[%.*s] %.*s\n", int(tag.size()), tag.data(), int(message.size()),
                 message.data());
    // Flushed per line so that the last lines survive a crash.
    std::fflush(s.file);
  }
}

bool Debug::OpenLogFile(const std::string& path) {
  Sinks& s = sinks();
  std::lock_guard lock(s.mutex);
  // The log may carry player details: readable by the player alone.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  std::FILE* f = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
  if (!f) {
    // fdopen takes ownership of the descriptor only on success, so a failure leaves it to be
    // closed here.
    if (fd >= 0) ::close(fd);
    // Printed directly because the mutex is already held, and Debug::LogError would lock it again.
    std::fprintf(stderr, "[error] Log: cannot open log file %s\n", path.c_str());
    return false;
  }
  // The old file is closed only after the new one has opened, so a failed call leaves the previous
  // log running.
  if (s.file)
    std::fclose(s.file);
  s.file = f;
  return true;
}

void Debug::CloseLogFile() {
  Sinks& s = sinks();
  std::lock_guard lock(s.mutex);
  if (s.file)
    std::fclose(s.file);
  s.file = nullptr;
}

LogCapture::LogCapture(bool silent) : _silent(silent) {
  Sinks& s = sinks();
  std::lock_guard lock(s.mutex);
  _outer = s.capture;
  s.capture = this;
}

LogCapture::~LogCapture() {
  Sinks& s = sinks();
  std::lock_guard lock(s.mutex);
  s.capture = _outer;
}

std::vector<std::string> LogCapture::Texts() const {
  std::vector<std::string> out;
  for (const auto& l : _lines)
    out.push_back(l.text);
  return out;
}

std::vector<std::string> LogCapture::Texts(LogType type) const {
  std::vector<std::string> out;
  for (const auto& l : _lines)
    if (l.type == type)
      out.push_back(l.text);
  return out;
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& l : _lines)
    if (l.text.find(fragment) != std::string::npos)
      return true;
  return false;
}

}  // namespace engine
