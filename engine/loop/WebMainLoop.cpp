#ifdef __EMSCRIPTEN__
#include "engine/loop/WebMainLoop.h"

#include <emscripten.h>

#include <cstdlib>

namespace engine {

namespace {
struct Loop {
  std::function<bool()> frame;
  std::function<void()> finished;
};

void Step(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  loop->finished();
  // The page learns the run is over (its test and its "game over" view read this).
  EM_ASM({ if (Module.onGameFinished) Module.onGameFinished(); });
}
}  // namespace

void RunInBrowser(std::function<bool()> frame, std::function<void()> finished) {
  auto* loop = new Loop{std::move(frame), std::move(finished)};  // lives for the page
  // fps 0: the browser's animation frames; true: unwind here and never come back.
  emscripten_set_main_loop_arg(Step, loop, 0, true);
  std::abort();  // not reached
}

}  // namespace engine
#endif
