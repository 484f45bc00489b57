#pragma once
// Registers the game's components (and the engine's) with the component
// registry, so scene and level templates can create them by name. Idempotent.

void RegisterGameComponents();
