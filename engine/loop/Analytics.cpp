#include "engine/loop/Analytics.h"

#include <filesystem>
#include <fstream>

#include "engine/platform/EngineLocal.h"
#include "engine/loop/Time.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
struct AnalyticsLog {
  std::vector<Analytics::Event> events;
  std::string file;
  bool failing = false;  // the last append failed (said once until one succeeds)
};
AnalyticsLog& EventLog() { return EngineLocal<AnalyticsLog>(); }

// A file past the limit becomes the one previous file (replacing the older) and lines start anew.
void RotateIfFull(const std::string& file) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size < Analytics::kFileLimit) return;
  std::filesystem::rename(file, file + ".1", ec);
  if (ec) Log::Warning("Cannot rotate " + file + ": " + ec.message());
}
}  // namespace

void Analytics::LogEvent(const std::string& name, const Parameters& parameters) {
  Event e{name, parameters, Time::RealtimeSinceStartup()};
  AnalyticsLog& log = EventLog();
  if (!log.file.empty()) {
    Json params = Json::object();
    for (const auto& [k, v] : parameters) params[k] = v;
    Json line = {{"event", name}, {"params", params}, {"time", e.time}};
    RotateIfFull(log.file);
    std::ofstream out(log.file, std::ios::app);
    out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    out.close();  // a full disk shows here, when the line leaves the buffer
    if (out.fail() && !log.failing) Log::Warning("Cannot append to " + log.file);
    log.failing = out.fail();
  }
  if (log.events.size() >= 2 * kEventsKept)
    log.events.erase(log.events.begin(), log.events.end() - static_cast<std::ptrdiff_t>(kEventsKept));
  log.events.push_back(std::move(e));
}

void Analytics::LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
  LogEvent(name, Parameters{{parameter, value}});
}

const std::vector<Analytics::Event>& Analytics::Events() { return EventLog().events; }
void Analytics::Clear() { EventLog().events.clear(); }
void Analytics::SetFile(std::string path) {
  EventLog().file = std::move(path);
  EventLog().failing = false;
}

}  // namespace engine
