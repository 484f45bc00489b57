#pragma once
// Puts the game into an engine: its layers, mesh shapes and shaders, every component
// type, the standard services and the game's scene, whose UI manager boots the
// game on its first frame.
// Shared by the binary, the tests and the benchmarks, so all three boot the
// same game.

namespace engine {
class Engine;
class PlatformEvents;
}  // namespace engine

/// False (with one error line) when the scene cannot be loaded.
bool BootGame(engine::Engine& engine, engine::PlatformEvents* events = nullptr);
