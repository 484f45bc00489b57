#pragma once
// The platform's text entry for the focused text field: SDL's text input on
// the desktop (an input method's candidate box goes next to `area`), a hidden
// input element in the browser, which a phone opens its on-screen keyboard
// for. The browser's typing (keys, an input method's composition, text an
// on-screen keyboard inserts) comes back as text edits in PlatformEvents.

#include <string>

namespace engine {

struct TextEntryArea {
  int x = 0, y = 0, width = 0, height = 0;  // drawable pixels
};

class TextEntry {
 public:
  /// Starts entry for a field that holds `text` (at most `limit` code points; 0: none).
  static void Begin(const std::string& text, int limit, TextEntryArea area);
  static void End();
};

}  // namespace engine
