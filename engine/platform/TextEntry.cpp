/*
 * Hands the start and end of text entry to the page's script in the browser, and to SDL elsewhere.
 */
#include "engine/platform/TextEntry.h"

#include <SDL2/SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's part is tools/web/page/flumerush-phone.js (window.flumePhone).
EM_JS(void, flume_text_begin, (const char* text, int limit, int x, int y, int w, int h), {
  if (window.flumePhone) window.flumePhone.beginText(UTF8ToString(text), limit, x, y, w, h);
});
EM_JS(void, flume_text_end, (), {
  if (window.flumePhone) window.flumePhone.endText();
});
#endif

namespace engine {

void TextEntry::Begin(const std::string& text, int limit, TextEntryArea area) {
#ifdef __EMSCRIPTEN__
  flume_text_begin(text.c_str(), limit, area.x, area.y, area.width, area.height);
#else
  (void)text, (void)limit;
  // Without SDL's video there is no window to type into, so Begin does nothing, and End makes the
  // same check.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Rect r{area.x, area.y, area.width, area.height};
  // Set before entry starts, so that an input method knows the field's place from its first key.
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

}  // namespace engine
