#pragma once
// SDL's video subsystem and the GL driver behind every window, started once and
// kept for the life of the process. Unloading the driver with each window would
// make every later window load it again, and would leave the driver's own
// bookkeeping unreachable (leak reports under the address sanitizer).

#include <string>

namespace engine {

/// Starts video and loads the GL driver the first time; true when video runs.
/// On failure `error` says why (SDL's message). Main thread only.
bool StartVideo(std::string& error);

}  // namespace engine
