#pragma once
// Input state for one frame: the primary pointer (mouse or first finger),
// keys pressed this frame, typed text and the back key. Screen positions are
// window pixels with the origin at the top-left corner.
//
// Fed by the platform's events or by a scripted source (tests, the autopilot)
// through the Feed* calls before the frame's hooks run.

#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class Key {
  Unknown,
  Back,  // Escape on desktop, the back key on phones
  Return,
  Backspace,
  Space,
  Left,
  Right,
  Up,
  Down,
  F1,
  F2,
  F12,
  H,  // debug: cover/uncover the game as the social SDK would
};

/// One edit of the focused text field, in the order it was typed: text to
/// append, or one Backspace. A frame keeps every edit, however many arrive.
struct TextEdit {
  std::string text;  // empty for a Backspace
  bool backspace = false;
  bool operator==(const TextEdit&) const = default;
};

class InputState {
 public:
  /// Clears the per-frame edges; called by the engine at the start of a frame.
  void BeginFrame();

  void FeedPointerDown(Vec2 position);
  void FeedPointerMove(Vec2 position);
  void FeedPointerUp(Vec2 position);
  /// A key press; Backspace is also queued as a text edit.
  void FeedKey(Key key);
  /// Typed text, queued as a text edit.
  void FeedText(const std::string& utf8);
  /// The window lost focus or the app went to the background this frame.
  void FeedFocusLost() { focusLost_ = true; }
  /// Something above the game (the social SDK's screens) takes this frame's touches,
  /// keys and text: the game sees the pointer up and nothing pressed, except `kept` keys.
  void TakeAway(const std::vector<Key>& kept);

  bool PointerPressed() const { return pressed_; }    // went down this frame
  bool PointerHeld() const { return held_; }          // is down now
  bool PointerReleased() const { return released_; }  // went up this frame
  Vec2 PointerPosition() const { return position_; }
  bool KeyPressed(Key key) const;
  bool BackPressed() const { return KeyPressed(Key::Back); }
  /// This frame's typed text, all edits' text joined.
  const std::string& Text() const { return text_; }
  /// This frame's text and Backspace edits, in the order they came.
  const std::vector<TextEdit>& TextEdits() const { return edits_; }
  bool FocusLost() const { return focusLost_; }

  bool multiTouchEnabled = true;

 private:
  bool pressed_ = false, held_ = false, released_ = false, focusLost_ = false;
  Vec2 position_{0};
  std::vector<Key> keys_;
  std::string text_;
  std::vector<TextEdit> edits_;
};

/// The running engine's input, for game code.
class Input {
 public:
  static InputState& State();

  static bool GetMouseButtonDown() { return State().PointerPressed(); }
  static bool GetMouseButton() { return State().PointerHeld(); }
  static bool GetMouseButtonUp() { return State().PointerReleased(); }
  static Vec2 MousePosition() { return State().PointerPosition(); }
  static bool GetKeyDown(Key key) { return State().KeyPressed(key); }
  static void SetMultiTouchEnabled(bool on) { State().multiTouchEnabled = on; }
  static bool MultiTouchEnabled() { return State().multiTouchEnabled; }
};

}  // namespace engine
