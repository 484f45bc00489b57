#pragma once
// Feeds the platform's events (mouse or touch, keys, text, close requests)
// into the input state each frame. A close request or the window's close
// button asks the application to quit.

#include <memory>

#include "engine/loop/Engine.h"

namespace engine {

class PlatformEvents final : public InputSource {
 public:
  PlatformEvents();
  ~PlatformEvents() override;
  void Pump(InputState& input, uint64_t frame) override;
  /// Window pixels per event pixel (the renderer sets it when the drawable differs).
  void SetPointerScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }

 private:
  // Starts SDL's event subsystem once SDL is loaded; false while it is not.
  bool StartSdlEvents();

  bool sdlEvents_ = false;
  bool ownsSdl_ = false;
  float scaleX_ = 1, scaleY_ = 1;
};

}  // namespace engine
