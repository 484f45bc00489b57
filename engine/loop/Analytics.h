#pragma once
// Stand-in for the analytics service: every event is appended as one JSON line
// ({"event", "params", "time"}) to analytics.jsonl in the user data folder and
// kept in memory for tests. Both are bounded: the file is rotated to
// analytics.jsonl.1 once it passes kFileLimit bytes (so at most about twice that
// is kept), and memory keeps at least the latest kEventsKept events.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Analytics {
 public:
  using Parameters = std::vector<std::pair<std::string, std::string>>;
  struct Event {
    std::string name;
    Parameters parameters;
    double time = 0;  // real seconds since start
  };

  static constexpr size_t kEventsKept = 1024;
  static constexpr uintmax_t kFileLimit = 256 * 1024;

  static void LogEvent(const std::string& name, const Parameters& parameters = {});
  static void LogEvent(const std::string& name, const std::string& parameter, const std::string& value);
  static const std::vector<Event>& Events();
  static void Clear();
  /// The file lines go to; empty writes none (set by the engine to the data folder).
  static void SetFile(std::string path);
};

}  // namespace engine
