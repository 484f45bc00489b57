#pragma once
// Puts the game into an engine: every component type, the standard services,
// the game's scene and the race flow that runs it. Shared by the binary, the
// tests and the benchmarks, so all three boot the same game.

#include "app/RaceFlow.h"

namespace engine {
class Engine;
class PlatformEvents;
}  // namespace engine

/// The race flow, or nullptr (with one error line) when the scene cannot be loaded.
RaceFlow* BootGame(engine::Engine& engine, engine::PlatformEvents* events = nullptr);
