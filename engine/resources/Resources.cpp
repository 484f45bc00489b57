#include "engine/resources/Resources.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/mesh/MeshLibrary.h"
#include "engine/platform/Log.h"
#include "engine/resources/Template.h"

namespace engine {

namespace {
std::mutex g_resourcesMutex;
std::string g_root = "resources";
std::unordered_map<std::string, std::shared_ptr<const Template>> g_templates;
std::atomic<bool> g_pollsWait{false};

std::shared_ptr<const Template> ParseTemplateFile(const std::string& path) {
  const std::string file = path + ".json";
  auto text = Resources::ReadFile(path, ".json");
  if (!text) {
    Log::Error("Cannot load template \"" + path + "\": " + file + " is missing or unreadable");
    return nullptr;
  }
  std::string error;
  auto t = Template::Parse(*text, file, error);
  if (!t) Log::Error("Cannot load template \"" + path + "\": " + error);
  return t;
}
}  // namespace

void Resources::SetRoot(std::string folder) {
  std::lock_guard lock(g_resourcesMutex);
  g_root = std::move(folder);
  g_templates.clear();
}

const std::string& Resources::Root() { return g_root; }

std::string Resources::FilePath(std::string_view path, std::string_view extension) {
  const std::filesystem::path p{std::string(path)};
  if (path.empty() || p.is_absolute()) return {};
  for (const auto& part : p)
    if (part == "..") return {};
  std::lock_guard lock(g_resourcesMutex);
  return g_root + "/" + std::string(path) + std::string(extension);
}

bool Resources::Exists(std::string_view path, std::string_view extension) {
  const std::string file = FilePath(path, extension);
  std::error_code ec;
  return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

std::optional<std::string> Resources::ReadFile(std::string_view path, std::string_view extension) {
  const std::string file = FilePath(path, extension);
  if (file.empty()) return std::nullopt;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path) {
  const std::string key(path);
  {
    std::lock_guard lock(g_resourcesMutex);
    if (auto it = g_templates.find(key); it != g_templates.end()) return it->second;
  }
  auto t = ParseTemplateFile(key);
  if (t) {
    std::lock_guard lock(g_resourcesMutex);
    g_templates[key] = t;
  }
  return t;
}

std::shared_ptr<LoadRequest<Template>> Resources::LoadTemplateAsync(std::string_view path) {
  return RunAsync<Template>([key = std::string(path)] { return LoadTemplate(key); });
}

bool PollsWaitForLoads() { return g_pollsWait.load(std::memory_order_relaxed); }
void Resources::SetPollsWaitForLoads(bool wait) { g_pollsWait = wait; }

void Resources::ReleaseUnused() {
  {
    std::lock_guard lock(g_resourcesMutex);
    std::erase_if(g_templates, [](const auto& e) { return e.second.use_count() == 1; });
  }
  MeshLibrary::ReleaseUnused();  // after the templates: their parse built meshes too
#if defined(__GLIBC__)
  // A level's parse (on a loader thread, in that thread's own heap) leaves megabytes
  // freed but still held by the allocator: give them back while the level swaps.
  malloc_trim(0);
#endif
}

size_t Resources::CachedTemplateCount() {
  std::lock_guard lock(g_resourcesMutex);
  return g_templates.size();
}

void Resources::ClearCache() {
  std::lock_guard lock(g_resourcesMutex);
  g_templates.clear();
}

}  // namespace engine
