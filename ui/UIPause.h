#pragma once
// The pause dialog over a running race: Resume (a "3", "2", "1" countdown in
// real time, then the race goes on), Home (back to the main menu through the
// wipe), and switches for sound, music and vibration that mirror the settings
// screen's. Everything here runs in real time: the race is halted while it is open.

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

class UIPause : public engine::Component {
 public:
  struct ToggleData {
    std::string name;
    engine::Ref<engine::Transform> handle;  // the knob, moved by its local x
    engine::Ref<engine::Image> backgroundOn;
    engine::Ref<engine::Toggle> toggle;
  };
  /// The settings switch each pause switch mirrors: sound, music, vibration.
  static int SettingsIndex(int pauseIndex);

  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Button> resume;
  engine::Ref<engine::Button> home;
  std::vector<ToggleData> toggleData;  // 0 sound, 1 music, 2 vibration
  engine::Ref<engine::Text> countdown;
  engine::RoutineHandle UnPause;

  /// Once, after the settings screen is wired: binds the buttons and copies the settings switches.
  void Init();
  /// Each time the dialog opens: clears an interrupted countdown.
  void EnableUI();
  void Resume();
  engine::Routine _UnPause();
  void Home();
  void Sound(bool active);
  void Music(bool active);
  void Vibrate(bool active);
  /// The back key while the dialog is open resumes, as the button does.
  void Update() override;

 private:
  void Mirror(int index, bool active);
  void Punch();
  int framesOpen_ = 0;
};
