#pragma once
// What the page around the game queues between frames (tools/web/page/
// flumerush-phone.js): the hidden text entry's edits (keys, an input method's
// composition, text an on-screen keyboard inserts, each change in order), the
// end of an edit, and the browser's back button, which is the game's back key.

#include <string>

namespace engine {

class InputState;

class PageInput {
 public:
  /// Feeds the page's queue into `input`; does nothing outside the browser.
  static void Feed(InputState& input);
  /// Feeds a queue as the page keeps it ([["t", "ab"], ["b"], ["e"], ["k"]]):
  /// text, Backspace, Return (the edit ended), the back key. Unknown or
  /// malformed records are skipped.
  static void FeedQueue(const std::string& json, InputState& input);
};

}  // namespace engine
