#pragma once
// SDL2 is loaded on the engine's first call into it (a window, the audio
// device, a haptic, a WAV file only SDL can read), not at start. Engine
// sources only.

namespace engine {

/// True once SDL is loaded (always in the browser's build, which links it in):
/// before that nothing can have made an SDL event. Any thread.
bool SdlLoaded();

}  // namespace engine
