#pragma once
// A one-line text entry.

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine {

/// A tap focuses it: the platform's text input starts (the on-screen keyboard on
/// phones), typed text and Backspace edit it, Return or a press elsewhere ends
/// the edit. Text beyond characterLimit (code points; 0 for none) is cut.
/// onValueChanged runs on every change of the text, typed or set by code
/// (SetText at once; a direct write to `text` at the next layout).
class InputField final : public Selectable {
 public:
  std::string text;
  int characterLimit = 0;
  Ref<Text> textComponent;
  /// Shown while the text is empty and the field is not being edited.
  Ref<Graphic> placeholder;
  Color caretColor{1, 1, 1, 1};
  UiEvent<std::string> onValueChanged;
  UiEvent<std::string> onEndEdit;

  void SetText(std::string value);
  bool IsFocused() const { return focused_; }
  void Focus();
  void EndEdit();
  /// Applies this frame's typed text and keys (the UI system calls it while focused).
  void HandleTyping(const std::string& typed, bool backspace, bool enter);

  void Awake() override;
  void OnClick() override { Focus(); }
  void OnDeselect() override { EndEdit(); }
  void OnLayout() override;
  void OnDisable() override { EndEdit(); }

 private:
  void Commit(std::string value);
  std::string reported_;  // the text onValueChanged last reported
  bool focused_ = false;
};

}  // namespace engine
