#pragma once
// A one-line text entry.

#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine {

/// A tap focuses it: the platform's text input starts (the on-screen keyboard on
/// phones), typed text and Backspace edit it (every edit of a frame, in order),
/// Return or a press elsewhere ends the edit. Text beyond characterLimit (code
/// points; 0 for none) is cut; typing that reaches the limit flashes the field
/// (its target graphic) in limitColor, so a cut name is never a surprise. onValueChanged runs on
/// every change of the text, typed or set by code (SetText at once; a direct
/// write to `text` at the next layout); SetTextWithoutNotify only shows one.
class InputField final : public Selectable {
 public:
  std::string text;
  int characterLimit = 0;
  Ref<Text> textComponent;
  /// Shown while the text is empty and the field is not being edited.
  Ref<Graphic> placeholder;
  Color caretColor{1, 1, 1, 1};
  /// The field's tint for a moment when typing reaches characterLimit.
  Color limitColor{1.0f, 0.42f, 0.3f, 1.0f};
  UiEvent<std::string> onValueChanged;
  UiEvent<std::string> onEndEdit;

  void SetText(std::string value);
  /// Shows `value` (cut to the limit) without reporting a change: for showing a
  /// stored value, which must not be written back just because it was shown.
  void SetTextWithoutNotify(std::string value);
  /// True while the field flashes because typing reached the limit.
  bool IsShowingLimit() const;
  bool IsFocused() const { return focused_; }
  void Focus();
  void EndEdit();
  /// Applies this frame's edits in order, then ends the edit on `enter` (the UI
  /// system calls it while focused).
  void HandleTyping(const std::vector<TextEdit>& edits, bool enter);

  void Awake() override;
  void OnClick() override { Focus(); }
  void OnDeselect() override { EndEdit(); }
  void OnLayout() override;
  void OnDisable() override { EndEdit(); }

 private:
  void Commit(std::string value);
  void ShowLimit();
  std::string reported_;  // the text onValueChanged last reported
  bool focused_ = false;
  double limitShownUntil_ = -1;  // real time
  Color tint_{1, 1, 1, 1};       // the field's own tint, while it flashes
};

}  // namespace engine
