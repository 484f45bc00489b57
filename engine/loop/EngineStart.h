#pragma once
// Game state that must stay static (one manager per type, found from anywhere)
// still must not outlive a run: its owner registers how to forget it, and every
// engine runs those resets as it starts, before anything of it runs. The list
// itself is the process's, filled as the program starts.

namespace engine {

/// Runs `reset` at the start of every engine from now on (once per function).
/// Returns true, so that a static member can register itself as it is initialised.
bool OnEngineStart(void (*reset)());

/// Runs every registered reset, in registration order (called by Engine).
void RunEngineStartHooks();

}  // namespace engine
