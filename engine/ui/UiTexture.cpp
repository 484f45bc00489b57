/*
 * Reads image files into four-channel pixels in memory and hands out integer ids for them. Load
 * tries the id map first; only on a miss does it read, decode and append an entry, whose vector
 * index becomes the id. Get turns an id back into a pointer, and All exposes the same vector,
 * which shares one EngineLocal store with the map.
 */
#include "engine/ui/UiTexture.h"

#include <stb_image.h>

#include <unordered_map>

#include "engine/platform/EngineLocal.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
struct TextureStore {
  std::vector<UiTexture> textures = std::vector<UiTexture>(1);  // slot 0: the atlas
  std::unordered_map<std::string, int> ids;                    // a missing file maps to 0: it warns once
};
std::unordered_map<std::string, int>& Ids() { return EngineLocal<TextureStore>().ids; }
}  // namespace

std::vector<UiTexture>& UiTextures::All() { return EngineLocal<TextureStore>().textures; }

int UiTextures::Load(std::string_view path) {
  if (path.empty()) return kAtlas;
  const std::string key(path);
  auto& ids = Ids();
  if (auto it = ids.find(key); it != ids.end()) return it->second;
  std::optional<std::string> bytes = Resources::ReadFile(key, ".png");
  if (!bytes) bytes = Resources::ReadFile(key, ".jpg");
  int id = kAtlas;
  if (!bytes) {
    Log::Warning("Texture \"" + key + "\" not found; drawing a plain rectangle");
  } else {
    int w = 0, h = 0, n = 0;
    // The final 4 asks for four channels whatever the file holds, so a 2x3 image yields 24 bytes.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                            static_cast<int>(bytes->size()), &w, &h, &n, 4);
    if (!pixels) {
      Log::Warning("Texture \"" + key + "\" is not a readable image; drawing a plain rectangle");
    } else {
      UiTexture t;
      t.path = key;
      t.width = w, t.height = h;
      t.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
      stbi_image_free(pixels);
      // Appending may move the vector's storage, so a pointer from Get must not be kept across a
      // Load.
      All().push_back(std::move(t));
      id = static_cast<int>(All().size() - 1);
    }
  }
  ids[key] = id;
  return id;
}

UiTexture* UiTextures::Get(int id) {
  auto& all = All();
  if (id <= 0 || id >= static_cast<int>(all.size())) return nullptr;
  return &all[static_cast<size_t>(id)];
}

}  // namespace engine
