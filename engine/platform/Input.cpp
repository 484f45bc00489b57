/*
 * Gathers one frame's pointer, key and text input for the game to query. BeginFrame clears what
 * belongs to a single frame, then the Feed calls fill it in.
 */
#include "engine/platform/Input.h"

#include <algorithm>

#include "engine/platform/EngineLocal.h"

namespace engine {

InputState& Input::State() {
  if (const EngineParts* e = CurrentEngineParts()) return *e->input;
  return EngineLocal<InputState>();  // idle while no engine runs
}

void InputState::BeginFrame() {
  // held_ and position_ are left alone, since a press can last over many frames.
  pressed_ = released_ = focusLost_ = false;
  keys_.clear();
  text_.clear();
  edits_.clear();
}

void InputState::FeedPointerDown(Vec2 p) {
  position_ = p;
  // A second down while held is no new press. Down and up within one frame set both edges and
  // leave held_ false.
  if (!held_) pressed_ = true;
  held_ = true;
}

void InputState::FeedPointerMove(Vec2 p) { position_ = p; }

void InputState::FeedPointerUp(Vec2 p) {
  position_ = p;
  if (held_) released_ = true;
  held_ = false;
}

void InputState::FeedKey(Key key) {
  keys_.push_back(key);
  if (key == Key::Backspace) edits_.push_back({"", true});
}

void InputState::TakeAway(const std::vector<Key>& kept) {
  // With held_ cleared, the pointer's later up gives no release either.
  pressed_ = released_ = held_ = false;
  std::erase_if(keys_, [&kept](Key k) { return std::find(kept.begin(), kept.end(), k) == kept.end(); });
  text_.clear();
  edits_.clear();
}

void InputState::FeedText(const std::string& utf8) {
  if (utf8.empty()) return;
  text_ += utf8;
  edits_.push_back({utf8, false});
}

bool InputState::KeyPressed(Key key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

}  // namespace engine
