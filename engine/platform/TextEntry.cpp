#include "engine/platform/TextEntry.h"

#include <SDL2/SDL.h>

#include <nlohmann/json.hpp>

#include "engine/platform/Input.h"
#include "engine/platform/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's part is tools/web/page/flumerush-phone.js (Module.flumePhone).
EM_JS(void, flume_text_begin, (const char* text, int limit, int x, int y, int w, int h), {
  if (Module.flumePhone) Module.flumePhone.beginText(UTF8ToString(text), limit, x, y, w, h);
});
EM_JS(void, flume_text_end, (), {
  if (Module.flumePhone) Module.flumePhone.endText();
});
EM_JS(int, flume_text_queue_length, (), {
  var q = Module.flumePhone ? Module.flumePhone.takeTextQueue() : '';
  Module.flumeTextQueue = q;
  return q ? lengthBytesUTF8(q) : 0;
});
EM_JS(void, flume_text_queue_copy, (char* out, int size), {
  stringToUTF8(Module.flumeTextQueue || '', out, size);
  Module.flumeTextQueue = '';
});
#endif

namespace engine {

void TextEntry::Begin(const std::string& text, int limit, TextEntryArea area) {
#ifdef __EMSCRIPTEN__
  flume_text_begin(text.c_str(), limit, area.x, area.y, area.width, area.height);
#else
  (void)text, (void)limit;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Rect r{area.x, area.y, area.width, area.height};
  SDL_SetTextInputRect(&r);
  SDL_StartTextInput();
#endif
}

void TextEntry::End() {
#ifdef __EMSCRIPTEN__
  flume_text_end();
#else
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
#endif
}

void TextEntry::FeedBrowserEdits(InputState& input) {
#ifdef __EMSCRIPTEN__
  const int length = flume_text_queue_length();
  if (length <= 0) return;
  std::string json(static_cast<size_t>(length) + 1, '\0');
  flume_text_queue_copy(json.data(), length + 1);
  json.resize(static_cast<size_t>(length));
  FeedEditQueue(json, input);
#else
  (void)input;
#endif
}

void TextEntry::FeedEditQueue(const std::string& json, InputState& input) {
  const auto queue = nlohmann::json::parse(json, nullptr, false);
  if (!queue.is_array()) {
    Log::Warning("Typed text from the page ignored: not a list of edits");
    return;
  }
  for (const auto& edit : queue) {
    if (!edit.is_array() || edit.empty() || !edit[0].is_string()) continue;
    const std::string kind = edit[0].get<std::string>();
    if (kind == "t" && edit.size() > 1 && edit[1].is_string()) input.FeedText(edit[1].get<std::string>());
    else if (kind == "b") input.FeedKey(Key::Backspace);
    else if (kind == "e") input.FeedKey(Key::Return);
  }
}

}  // namespace engine
