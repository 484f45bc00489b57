#pragma once
// The engine log: information, warning and error lines to stderr, plus
// capture sinks for tests. Main thread and loader threads may both write.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  /// Lines below this level are not written to stderr (captures still see them).
  static void SetConsoleLevel(LogLevel level);
};

/// Collects every log line written while it lives (nestable). For tests.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& Lines() const { return lines_; }
  /// Lines at exactly `level`.
  std::vector<std::string> At(LogLevel level) const;
  /// True when some line contains `fragment`.
  bool Contains(std::string_view fragment) const;
  size_t Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  friend class Log;
  std::vector<Line> lines_;
};

}  // namespace engine
