#include "engine/loop/Analytics.h"

#include <filesystem>
#include <fstream>

#include "engine/loop/Time.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
std::vector<Analytics::Event> g_events;
std::string g_file;
bool g_failing = false;  // the last append failed (said once until one succeeds)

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
  if (!g_file.empty()) {
    Json params = Json::object();
    for (const auto& [k, v] : parameters) params[k] = v;
    Json line = {{"event", name}, {"params", params}, {"time", e.time}};
    RotateIfFull(g_file);
    std::ofstream out(g_file, std::ios::app);
    out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    out.close();  // a full disk shows here, when the line leaves the buffer
    if (out.fail() && !g_failing) Log::Warning("Cannot append to " + g_file);
    g_failing = out.fail();
  }
  if (g_events.size() >= 2 * kEventsKept)
    g_events.erase(g_events.begin(), g_events.end() - static_cast<std::ptrdiff_t>(kEventsKept));
  g_events.push_back(std::move(e));
}

void Analytics::LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
  LogEvent(name, Parameters{{parameter, value}});
}

const std::vector<Analytics::Event>& Analytics::Events() { return g_events; }
void Analytics::Clear() { g_events.clear(); }
void Analytics::SetFile(std::string path) {
  g_file = std::move(path);
  g_failing = false;
}

}  // namespace engine
