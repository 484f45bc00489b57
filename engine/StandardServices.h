#pragma once
// The engine's systems in their phase order, as the game runs them: UI input,
// physics, tweens and animation, audio, then drawing (3D, then the UI on top).

namespace engine {

class Engine;
class PlatformEvents;

/// Installs every standard service once; `events` lets the window scale pointer positions.
void InstallStandardServices(Engine& engine, PlatformEvents* events = nullptr);

}  // namespace engine
