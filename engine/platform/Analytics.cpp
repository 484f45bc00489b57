/*
 * Records events in a process-wide list and, while a file name is set, also appends each one to
 * that file as a line of JSON.
 */
#include "engine/platform/Analytics.h"

#include <fstream>

#include "engine/loop/Time.h"
#include "engine/platform/Log.h"
#include "engine/resources/Json.h"

namespace engine {

namespace {
std::vector<Analytics::Event> g_events;
std::string g_file;
}  // namespace

void Analytics::LogEvent(const std::string& name, const Parameters& parameters) {
  Event e{name, parameters, Time::RealtimeSinceStartup()};
  if (!g_file.empty()) {
    Json params = Json::object();
    for (const auto& [k, v] : parameters) params[k] = v;
    Json line = {{"event", name}, {"params", params}, {"time", e.time}};
    std::ofstream out(g_file, std::ios::app);
    // An indent of -1 keeps the event on one line, and the replace handler swaps invalid UTF-8 for
    // a substitute character where dump would otherwise throw.
    out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    if (!out) Log::Warning("Cannot append to " + g_file);
  }
  g_events.push_back(std::move(e));
}

void Analytics::LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
  LogEvent(name, Parameters{{parameter, value}});
}

// This is the live list, so a later LogEvent or Clear can invalidate references into it.
const std::vector<Analytics::Event>& Analytics::Events() { return g_events; }
void Analytics::Clear() { g_events.clear(); }
void Analytics::SetFile(std::string path) { g_file = std::move(path); }

}  // namespace engine
