#include "engine/resources/Resources.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "engine/mesh/MeshLibrary.h"
#include "engine/platform/EngineLocal.h"
#include "engine/platform/Log.h"
#include "engine/resources/Template.h"

namespace engine {

namespace {
// The engine's resource store; loading threads read files and parse templates too.
struct ResourceStore {
  std::mutex mutex;
  std::string root = "resources";
  std::unordered_map<std::string, std::shared_ptr<const Template>> templates;
  std::atomic<bool> pollsWait{false};
};
ResourceStore& ResourceState() { return EngineLocal<ResourceStore>(); }

std::shared_ptr<const Template> ParseTemplateFile(const std::string& path, const Template::ObjectRead& onRead) {
  const std::string file = path + ".json";
  auto text = Resources::ReadFile(path, ".json");
  if (!text) {
    Log::Error("Cannot load template \"" + path + "\": " + file + " is missing or unreadable");
    return nullptr;
  }
  std::string error;
  auto t = Template::Parse(*text, file, error, onRead);
  if (!t) Log::Error("Cannot load template \"" + path + "\": " + error);
  return t;
}
}  // namespace

void Resources::SetRoot(std::string folder) {
  ResourceStore& store = ResourceState();
  std::lock_guard lock(store.mutex);
  store.root = std::move(folder);
  store.templates.clear();
}

const std::string& Resources::Root() { return ResourceState().root; }

std::string Resources::FilePath(std::string_view path, std::string_view extension) {
  ResourceStore& store = ResourceState();
  const std::filesystem::path p{std::string(path)};
  if (path.empty() || p.is_absolute()) return {};
  for (const auto& part : p)
    if (part == "..") return {};
  std::lock_guard lock(store.mutex);
  return store.root + "/" + std::string(path) + std::string(extension);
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
  // Read in one go at the file's size (a level is a few hundred kilobytes); a
  // file that grows meanwhile is read to its end all the same.
  std::string text(static_cast<size_t>(std::filesystem::file_size(file, ec)), '\0');
  if (ec) text.clear();
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) return std::nullopt;
  if (in) {
    std::ostringstream rest;
    rest << in.rdbuf();
    text += rest.str();
  }
  return text;
}

std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path, const Template::ObjectRead& onRead) {
  ResourceStore& store = ResourceState();
  const std::string key(path);
  {
    std::lock_guard lock(store.mutex);
    if (auto it = store.templates.find(key); it != store.templates.end()) return it->second;
  }
  auto t = ParseTemplateFile(key, onRead);
  if (t) {
    std::lock_guard lock(store.mutex);
    store.templates[key] = t;
  }
  return t;
}

std::shared_ptr<LoadRequest<Template>> Resources::LoadTemplateAsync(std::string_view path) {
  return RunAsync<Template>([key = std::string(path)] { return LoadTemplate(key); });
}

bool PollsWaitForLoads() { return ResourceState().pollsWait.load(std::memory_order_relaxed); }
void Resources::SetPollsWaitForLoads(bool wait) { ResourceState().pollsWait = wait; }

void Resources::ReleaseUnused() {
  ResourceStore& store = ResourceState();
  {
    std::lock_guard lock(store.mutex);
    std::erase_if(store.templates, [](const auto& e) { return e.second.use_count() == 1; });
  }
  MeshLibrary::ReleaseUnused();  // after the templates: their parse built meshes too
  // No heap trim here: the next level reuses what this one freed, and pages
  // handed back to the kernel would fault in again one by one during its load
  // (over a hundred a level, the trim itself and the faults some 2 ms of it).
}

size_t Resources::CachedTemplateCount() {
  ResourceStore& store = ResourceState();
  std::lock_guard lock(store.mutex);
  return store.templates.size();
}

void Resources::ClearCache() {
  ResourceStore& store = ResourceState();
  std::lock_guard lock(store.mutex);
  store.templates.clear();
}

}  // namespace engine
