#include "engine/platform/WebSaveSync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// FS.syncfs(false) writes every changed file of the IndexedDB mounts in one
// transaction; two at once would interleave, so one waits for the other.
EM_JS(void, flume_persist_user_data, (), {
  if (typeof IDBFS === 'undefined' || !FS.syncfs) return;
  var state = Module.flumeSaveSync || (Module.flumeSaveSync = {running: false, again: false});
  if (state.running) {
    state.again = true;
    return;
  }
  var run = function() {
    state.running = true;
    state.again = false;
    FS.syncfs(false, function(failure) {
      state.running = false;
      if (failure) err('The save could not be kept in the browser storage: ' + failure);
      if (state.again) run();
      else if (Module.onSavePersisted) Module.onSavePersisted();
    });
  };
  run();
});
#endif

namespace engine {

void PersistUserData() {
#ifdef __EMSCRIPTEN__
  flume_persist_user_data();
#endif
}

}  // namespace engine
