#pragma once
// The base of the controls (button, switch, slider, input field): the UI
// system hands them the primary pointer when they are the first control at or
// above the topmost raycast target under it. Positions are window pixels,
// origin top-left, as in InputState.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Selectable : public Component {
 public:
  bool interactable = true;
  /// The graphic press feedback tints; the graphic on the same object when empty.
  Ref<Graphic> targetGraphic;

  /// Interactable, shown, and no CanvasGroup above turns it off.
  bool IsInteractable() const {
    RectTransform::SettleLayout();  // the groups' say comes from the layout
    return interactable && groupInteractable_ && IsActiveAndEnabled();
  }

  // Pointer events from the UI system.
  virtual void OnPointerDown(Vec2 screen) {}
  /// Every frame while the press that began on this control is held.
  virtual void OnPointerDrag(Vec2 screen, bool over) {}
  virtual void OnPointerUp(Vec2 screen) {}
  /// Pressed and released over this control.
  virtual void OnClick() {}
  /// Another press went elsewhere (the input field loses focus).
  virtual void OnDeselect() {}
  /// Once per layout pass, before the control's children are laid out.
  virtual void OnLayout() {}

  void SetGroupInteractable(bool on) { groupInteractable_ = on; }

 protected:
  /// A window-pixel position in this object's rectangle space.
  Vec2 ScreenToLocal(Vec2 screen) const;
  Graphic* Target() const;

 private:
  bool groupInteractable_ = true;
};

}  // namespace engine
