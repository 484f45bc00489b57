/*
 * Hands each message to every registered capture, then prints it to stderr if its level is high
 * enough. One mutex guards the capture list, the console level and the writing itself, so lines
 * from several threads do not interleave. A capture registers itself when built and leaves the
 * list when destroyed.
 */
#include "engine/platform/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::mutex g_logMutex;
std::vector<LogCapture*> g_captures;
LogLevel g_consoleLevel = LogLevel::Info;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "";
}
}  // namespace

void Log::Info(std::string_view m) { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(LogLevel::Error, m); }

void Log::Write(LogLevel level, std::string_view message) {
  std::lock_guard lock(g_logMutex);
  for (LogCapture* c : g_captures) c->lines_.push_back({level, std::string(message)});
  // The comparison relies on LogLevel being declared from least to most severe. The explicit
  // length is needed because a string_view may lack a closing NUL.
  if (level >= g_consoleLevel)
    std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
}

void Log::SetConsoleLevel(LogLevel level) {
  std::lock_guard lock(g_logMutex);
  g_consoleLevel = level;
}

LogCapture::LogCapture() {
  std::lock_guard lock(g_logMutex);
  g_captures.push_back(this);
}

LogCapture::~LogCapture() {
  // The lock waits out a Write in progress, which may be using this pointer. Removal is by
  // pointer, so captures can end in any order.
  std::lock_guard lock(g_logMutex);
  std::erase(g_captures, this);
}

std::vector<std::string> LogCapture::At(LogLevel level) const {
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.level == level) out.push_back(l.text);
  return out;
}

// Case matters. An empty fragment matches any line, yet gives false when nothing was captured.
bool LogCapture::Contains(std::string_view fragment) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

size_t LogCapture::Count(LogLevel level) const {
  return static_cast<size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.level == level; }));
}

}  // namespace engine
