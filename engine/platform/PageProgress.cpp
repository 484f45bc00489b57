#include "engine/platform/PageProgress.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void ReportBootProgress(float fraction) {
#ifdef __EMSCRIPTEN__
  EM_ASM({ if (Module.onBootProgress) Module.onBootProgress($0); }, fraction);
#else
  (void)fraction;
#endif
}

void ReportBootDone() {
#ifdef __EMSCRIPTEN__
  EM_ASM({ if (Module.onBootDone) Module.onBootDone(); });
#endif
}

}  // namespace engine
