#include "engine/ui/InputField.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "engine/loop/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {
void CutAt(std::string& s, int limit) {
  if (limit > 0 && Utf8Length(s) > static_cast<size_t>(limit)) Utf8Truncate(s, static_cast<size_t>(limit));
}
}  // namespace

void InputField::Awake() {
  CutAt(text, characterLimit);
  reported_ = text;  // the template's text is where editing starts, not a change
}

void InputField::Commit(std::string value) {
  CutAt(value, characterLimit);
  text = std::move(value);
  if (text == reported_) return;
  reported_ = text;
  onValueChanged.Invoke(text);
}

void InputField::SetText(std::string value) { Commit(std::move(value)); }

void InputField::Focus() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    if (const auto* rt = GetComponent<RectTransform>()) {
      const UiRect s = rt->ScreenRect();
      SDL_Rect area{static_cast<int>(s.min.x), static_cast<int>(s.min.y), static_cast<int>(s.Size().x),
                    static_cast<int>(s.Size().y)};
      SDL_SetTextInputRect(&area);
    }
    SDL_StartTextInput();
  }
}

void InputField::EndEdit() {
  if (!focused_) return;
  focused_ = false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
  if (textComponent) textComponent->SetCaret(false, caretColor);
  onEndEdit.Invoke(text);
}

void InputField::HandleTyping(const std::string& typed, bool backspace, bool enter) {
  if (!focused_) return;
  if (backspace || !typed.empty()) {
    std::string next = text;
    if (backspace) Utf8PopBack(next);
    for (char c : typed)
      if (c != '\n' && c != '\r') next.push_back(c);
    Commit(std::move(next));
  }
  if (enter) EndEdit();
}

void InputField::OnLayout() {
  // A direct write to `text` (or a lowered limit) shows up here.
  if (text != reported_ || (characterLimit > 0 && Utf8Length(text) > static_cast<size_t>(characterLimit)))
    Commit(text);
  if (textComponent) {
    if (textComponent->text != text) textComponent->text = text;
    const bool blinkOn = std::fmod(Time::RealtimeSinceStartup(), 1.0) < 0.5;
    textComponent->SetCaret(focused_ && blinkOn, caretColor);
  }
  if (placeholder) {
    Color t = placeholder->Tint();
    t.a = text.empty() && !focused_ ? 1.0f : 0.0f;
    placeholder->SetTint(t);
  }
}

}  // namespace engine
