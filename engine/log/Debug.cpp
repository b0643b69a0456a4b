#include "engine/log/Debug.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "engine/log/LogCapture.h"

namespace engine {
namespace {

struct Sinks {
  std::mutex mutex;
  std::FILE* file = nullptr;
  std::string path;
  size_t maxBytes = Debug::DefaultLogFileBytes;
  size_t written = 0;  // the file's size
  LogCapture* capture = nullptr;
};

Sinks& sinks() {
  static Sinks s;
  return s;
}

// The log may carry player details: readable by the player alone.
std::FILE* OpenForAppend(const std::string& path, std::string& reason) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  std::FILE* file = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
  if (!file) {
    reason = std::strerror(errno);
    if (fd >= 0)
      ::close(fd);
  }
  return file;
}

size_t SizeOf(std::FILE* file) {
  struct stat st {};
  return ::fstat(::fileno(file), &st) == 0 ? size_t(st.st_size) : 0;
}

// Keeps one older file: what led up to a problem survives one rotation.
void Rotate(Sinks& s) {
  std::fclose(s.file);
  std::rename(s.path.c_str(), (s.path + ".1").c_str());
  std::string reason;
  s.file = OpenForAppend(s.path, reason);
  s.written = 0;
}

// The real wall clock, not the game's: a line tells when it was written on this machine, also
// before an engine (and its clock) exists and in a replay, whose manual clock is fixed.
void WriteUtcStamp(std::FILE* file) {
  const auto now = std::chrono::system_clock::now();
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = std::time_t(milliseconds / 1000);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::fprintf(file, "%s.%03dZ ", text, int(milliseconds % 1000));
}

void WriteToFile(Sinks& s, std::string_view tag, std::string_view message) {
  WriteUtcStamp(s.file);
  std::fprintf(s.file, "[%.*s] %.*s\n", int(tag.size()), tag.data(), int(message.size()),
               message.data());
  std::fflush(s.file);
  s.written = SizeOf(s.file);
  if (s.written >= s.maxBytes)
    Rotate(s);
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
    toStderr = !s.capture->_silent;
  }
  const auto tag = ToString(type);
  if (toStderr) {
    std::fprintf(stderr, "[%.*s] %.*s\n", int(tag.size()), tag.data(), int(message.size()),
                 message.data());
  }
  if (s.file)
    WriteToFile(s, tag, message);
}

std::optional<std::string> Debug::OpenLogFile(const std::string& path, size_t maxBytes) {
  Sinks& s = sinks();
  std::lock_guard lock(s.mutex);
  std::string reason;
  std::FILE* file = OpenForAppend(path, reason);
  if (!file)
    return reason;
  if (s.file)
    std::fclose(s.file);
  s.file = file;
  s.path = path;
  s.maxBytes = maxBytes;
  s.written = SizeOf(file);
  if (s.written >= s.maxBytes)
    Rotate(s);
  return std::nullopt;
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
