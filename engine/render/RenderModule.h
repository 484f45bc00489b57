#pragma once
// Boot-time entry points of the renderer.

#include "engine/loop/Engine.h"

namespace engine {

class PlatformEvents;
class Renderer;

/// Opens the window and context and adds the renderer service, unless the engine
/// runs with --no-render (then only the screen size is set). Pointer positions of
/// `events` are scaled to drawable pixels. Returns the renderer, or nullptr when
/// there is none (after one error line if the context failed).
Renderer* InstallRenderer(Engine& engine, PlatformEvents* events = nullptr);

}  // namespace engine
