#include "engine/platform/Prefs.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"
#include "engine/resources/Json.h"

namespace engine {

namespace {
PrefsStore* g_store = nullptr;
}

PrefsStore& Prefs::Store() {
  if (!g_store) {
    static PrefsStore memoryOnly;  // before the engine opens the real one
    return memoryOnly;
  }
  return *g_store;
}

void Prefs::SetStore(PrefsStore* store) { g_store = store; }

PrefsStore::PrefsStore(std::string folder) {
  if (folder.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  file_ = folder + "/prefs.json";
  Read();
}

void PrefsStore::Read() {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const Json j = Json::parse(ss.str(), nullptr, false);
  bool ok = !in.bad() && j.is_object();
  std::map<std::string, Value, std::less<>> values;
  if (ok) {
    for (auto it = j.begin(); it != j.end() && ok; ++it) {
      const Json& v = it.value();
      if (!v.is_object() || v.size() != 1) {
        ok = false;
      } else if (v.contains("int") && v["int"].is_number_integer()) {
        values[it.key()] = v["int"].get<int>();
      } else if (v.contains("float") && v["float"].is_number()) {
        values[it.key()] = v["float"].get<float>();
      } else if (v.contains("string") && v["string"].is_string()) {
        values[it.key()] = v["string"].get<std::string>();
      } else {
        ok = false;
      }
    }
  }
  if (ok) {
    values_ = std::move(values);
    return;
  }
  const auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
  const std::string aside = file_ + ".unreadable-" + std::to_string(stamp);
  std::filesystem::rename(file_, aside, ec);
  Log::Error("Preferences file " + file_ + " is unreadable; moved it to " + aside + " and started empty");
}

std::string PrefsStore::Serialise() const {
  Json j = Json::object();
  for (const auto& [k, v] : values_) {
    if (auto* i = std::get_if<int>(&v)) j[k] = {{"int", *i}};
    else if (auto* f = std::get_if<float>(&v)) j[k] = {{"float", *f}};
    else j[k] = {{"string", std::get<std::string>(v)}};
  }
  return j.dump(1) + "\n";
}

void PrefsStore::SetInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  dirty_ = true;
}

void PrefsStore::SetFloat(std::string_view key, float value) {
  values_[std::string(key)] = value;
  dirty_ = true;
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
  dirty_ = true;
}

int PrefsStore::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

float PrefsStore::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return fallback;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(fallback);
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::DeleteKey(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    dirty_ = true;
  }
}

void PrefsStore::DeleteAll() {
  values_.clear();
  dirty_ = true;
}

bool PrefsStore::Flush() {
  if (!dirty_ || file_.empty()) return true;
  std::string error;
  if (!AtomicFile::Write(file_, Serialise(), error, fault_)) {
    if (!error.empty()) Log::Error("Cannot save preferences: " + error);
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace engine
