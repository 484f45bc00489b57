/*
 * Holds a process-wide list of reset functions, each kept once, and runs them in the order they
 * were registered.
 */
#include "engine/loop/EngineStart.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace engine {

namespace {
struct StartHooks {
  std::mutex mutex;
  std::vector<void (*)()> resets;
};
StartHooks& Hooks() {
  static StartHooks hooks;  // filled during static initialisation, before any engine exists
  return hooks;
}
}  // namespace

bool OnEngineStart(void (*reset)()) {
  StartHooks& h = Hooks();
  std::lock_guard lock(h.mutex);
  if (std::find(h.resets.begin(), h.resets.end(), reset) == h.resets.end()) h.resets.push_back(reset);
  return true;
}

void RunEngineStartHooks() {
  std::vector<void (*)()> resets;
  {
    StartHooks& h = Hooks();
    std::lock_guard lock(h.mutex);
    // Copied so the mutex is free while resets run; one that calls OnEngineStart would otherwise
    // deadlock.
    resets = h.resets;
  }
  for (auto* reset : resets) reset();
}

}  // namespace engine
