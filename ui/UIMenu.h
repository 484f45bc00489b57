#pragma once
// The main menu: the level number, the player's name (editable, kept in the
// save at every change), Play and Settings.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

class UIMenu : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Text> level;
  engine::Ref<engine::InputField> inputName;
  engine::Ref<engine::Button> settings;
  engine::Ref<engine::Button> play;
  /// A line under the title for what the player must know (no level could be loaded,
  /// progress cannot be saved).
  engine::Ref<engine::Text> notice;

  void Start() override;
  /// Refreshes the level and the name just before the menu is shown.
  void EnableUI();
  /// Stores a non-empty name; an emptied one stores the name from before the
  /// edit (the default when there was none).
  void ChangeName(const std::string& name);
  /// The edit ended: an empty field shows the name from before the edit again.
  void EndName(const std::string& name);
  /// Starts the countdown; with no level loaded it says so instead.
  void Play();
  void Setting();

 private:
  void Bind();
  void ShowNotice();
  bool bound_ = false;
  std::string nameBeforeEdit_;
};
