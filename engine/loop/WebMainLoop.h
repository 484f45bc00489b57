#pragma once
// The browser owns the frame loop: a page may not block, so the engine hands it
// one frame per animation frame instead of looping itself. Browser builds only.

#include <functional>

namespace engine {

/// Calls `frame` once per browser animation frame until it returns false, then
/// calls `finished` once. Never returns to the caller: the caller's locals stay
/// alive for the frames that follow (the browser keeps the program running).
[[noreturn]] void RunInBrowser(std::function<bool()> frame, std::function<void()> finished);

}  // namespace engine
