/*
 * Runs the editing of one line of text. Typing and SetText go through Commit, which cuts to the
 * limit, stores the text and reports it only if it differs from reported_. OnLayout catches direct
 * writes to the text the same way, then passes text, caret, flash tint and placeholder visibility
 * to the graphics.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/loop/Time.h"
#include "engine/platform/TextEntry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {
constexpr double kLimitFlashSeconds = 0.45;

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
  // Recorded before the callback, so a listener that sets the same text again does not cause
  // another report.
  reported_ = text;
  onValueChanged.Invoke(text);
}

void InputField::SetText(std::string value) { Commit(std::move(value)); }

void InputField::SetTextWithoutNotify(std::string value) {
  CutAt(value, characterLimit);
  text = std::move(value);
  reported_ = text;
}

bool InputField::IsShowingLimit() const { return Time::RealtimeSinceStartup() < limitShownUntil_; }

void InputField::ShowLimit() {
  // Saved only when no flash is running, since during one the graphic already carries limitColor.
  if (Graphic* g = Target(); g && !IsShowingLimit()) tint_ = g->Tint();
  limitShownUntil_ = Time::RealtimeSinceStartup() + kLimitFlashSeconds;
}

void InputField::Focus() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  TextEntryArea area;
  if (const auto* rt = GetComponent<RectTransform>()) {
    const UiRect s = rt->ScreenRect();
    area = {static_cast<int>(s.min.x), static_cast<int>(s.min.y), static_cast<int>(s.Size().x),
            static_cast<int>(s.Size().y)};
  }
  TextEntry::Begin(text, characterLimit, area);
}

void InputField::EndEdit() {
  if (!focused_) return;
  // Cleared first, so a callback that leads back here returns at the check above and onEndEdit
  // runs once.
  focused_ = false;
  TextEntry::End();
  if (textComponent) textComponent->SetCaret(false, caretColor);
  onEndEdit.Invoke(text);
}

void InputField::HandleTyping(const std::vector<TextEdit>& edits, bool enter) {
  if (!focused_) return;
  if (!edits.empty()) {
    // Edits go to a copy and are committed together: "ab" plus a backspace in one frame reports
    // "a" once.
    std::string next = text;
    bool overLimit = false;
    for (const TextEdit& edit : edits) {
      if (edit.backspace) {
        Utf8PopBack(next);
        continue;
      }
      for (char c : edit.text)
        if (c != '\n' && c != '\r') next.push_back(c);
      // Tested before the cut, and with >=: at a limit of 5 the fifth character already flashes,
      // though nothing is lost.
      if (characterLimit > 0 && Utf8Length(next) >= static_cast<size_t>(characterLimit)) overLimit = true;
      CutAt(next, characterLimit);
    }
    Commit(std::move(next));
    if (overLimit) ShowLimit();
  }
  // Comes after the commit, so onEndEdit receives this frame's typing.
  if (enter) EndEdit();
}

void InputField::OnLayout() {
  // A direct write to `text` (or a lowered limit) shows up here.
  if (text != reported_ || (characterLimit > 0 && Utf8Length(text) > static_cast<size_t>(characterLimit)))
    Commit(text);
  if (textComponent) {
    if (textComponent->text != text) textComponent->text = text;
    // The caret shows for the first half of each second.
    const bool blinkOn = std::fmod(Time::RealtimeSinceStartup(), 1.0) < 0.5;
    textComponent->SetCaret(focused_ && blinkOn, caretColor);
  }
  if (Graphic* g = Target(); g && limitShownUntil_ >= 0) {
    const bool showing = IsShowingLimit();
    g->SetTint(showing ? limitColor : tint_);
    // After the tint is restored, -1 ends this branch, leaving the tint free for other code such
    // as press feedback.
    if (!showing) limitShownUntil_ = -1;
  }
  if (placeholder) {
    Color t = placeholder->Tint();
    // Hiding by tint costs no mesh rebuild.
    t.a = text.empty() && !focused_ ? 1.0f : 0.0f;
    placeholder->SetTint(t);
  }
}

}  // namespace engine
