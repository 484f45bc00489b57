/*
 * Passes the wake lock request to the page's script as 1 or 0, and drops it when the page lacks
 * the function.
 */
#include "engine/platform/WebPage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

EM_JS(void, flume_page_keep_awake, (int on), {
  if (window.flumePhone && window.flumePhone.setKeepAwake) window.flumePhone.setKeepAwake(!!on);
});
#endif

namespace engine {

void KeepScreenAwakeInBrowser(bool on) {
#ifdef __EMSCRIPTEN__
  flume_page_keep_awake(on ? 1 : 0);
#else
  (void)on;
#endif
}

}  // namespace engine
