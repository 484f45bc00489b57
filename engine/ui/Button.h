#pragma once
// A button: runs onClick when pressed and released over it.

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

/// While held it shows press feedback: "tint" (targetGraphic darkened by
/// pressedTint), "scale" (the element shrinks to pressedScale about its pivot),
/// "both" or "none".
class Button final : public Selectable {
 public:
  std::string transition = "scale";
  Color pressedTint{0.82f, 0.82f, 0.82f, 1};
  float pressedScale = 0.94f;
  UiEvent<> onClick;

  void OnPointerDown(Vec2 screen) override { ShowPressed(true); }
  void OnPointerDrag(Vec2 screen, bool over) override { ShowPressed(over); }
  void OnPointerUp(Vec2 screen) override { ShowPressed(false); }
  void OnClick() override { onClick.Invoke(); }
  void OnDisable() override { ShowPressed(false); }
  bool ShowsPressed() const { return pressed_; }

 private:
  void ShowPressed(bool pressed);
  bool pressed_ = false;
};

}  // namespace engine
