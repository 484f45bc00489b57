#pragma once
// The platform's text entry for the focused text field: SDL's text input on
// the desktop (an input method's candidate box goes next to `area`), a hidden
// input element in the browser, which a phone opens its on-screen keyboard
// for. The browser's typing (keys, an input method's composition, text an
// on-screen keyboard inserts) comes back as text edits in PlatformEvents.

#include <string>
#include <vector>

namespace engine {

class InputState;

struct TextEntryArea {
  int x = 0, y = 0, width = 0, height = 0;  // drawable pixels
};

class TextEntry {
 public:
  /// Starts entry for a field that holds `text` (at most `limit` code points; 0: none).
  static void Begin(const std::string& text, int limit, TextEntryArea area);
  static void End();
  /// Feeds the browser's queued edits, in order: text, Backspace and Return
  /// (Enter, or the keyboard closed). Does nothing outside the browser.
  static void FeedBrowserEdits(InputState& input);
  /// Turns a queue as the page keeps it ([["t", "ab"], ["b"], ["e"]]) into
  /// edits: text, Backspace, Return. Unknown or malformed records are skipped.
  static void FeedEditQueue(const std::string& json, InputState& input);
};

}  // namespace engine
