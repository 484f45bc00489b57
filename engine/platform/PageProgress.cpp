/*
 * Bridges the boot's C++ calls to two optional JavaScript callbacks on the page's Module object,
 * each looked up at call time, so the page may set them late or not at all.
 */
#include "engine/platform/PageProgress.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's loading cover listens for these (Module.onBootProgress / onBootDone).
EM_JS(void, flume_boot_progress, (float fraction), {
  if (Module.onBootProgress) Module.onBootProgress(fraction);
});
EM_JS(void, flume_boot_done, (), {
  if (Module.onBootDone) Module.onBootDone();
});
#endif

namespace engine {

void ReportBootProgress(float fraction) {
#ifdef __EMSCRIPTEN__
  flume_boot_progress(fraction);
#else
  (void)fraction;
#endif
}

void ReportBootDone() {
#ifdef __EMSCRIPTEN__
  flume_boot_done();
#endif
}

}  // namespace engine
