#pragma once
// Registers the game's components (and the engine's) with the component
// registry, so scene and level templates can create them by name. Idempotent.

void RegisterGameComponents();

/// Forgets the managers' cached instances and quit state, for a process that
/// runs one engine after another (tests, benchmarks). Never needed by the game.
void ForgetGameSingletons();
