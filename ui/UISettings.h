#pragma once
// The settings screen over the main menu: switches for sound, vibration and
// music, and Accept. Its switches are where the stored preferences are applied
// (to the audio and the vibration) and saved again.

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

class UISettings : public engine::Component {
 public:
  /// Switch indices.
  static constexpr int SOUND = 0, VIBRATE = 1, MUSIC = 2;

  struct ToggleData {
    std::string name;
    engine::Ref<engine::Image> backgroundOn;
    engine::Ref<engine::Image> handleOn;       // the on-image
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::RectTransform> handle;  // the knob, moved by its anchored x
  };

  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Button> accept;
  std::vector<ToggleData> toggleData;

  /// Once, at the end of the boot: binds the controls and applies the stored preferences.
  void Init();
  void Accept();
  void Sound(bool active);
  void Vibrate(bool active);
  void Music(bool active);
  void DisableUI();
  /// The switch at `index`, or nullptr.
  engine::Toggle* Switch(int index) const;

 private:
  void Feedback();
  void Slide(int index, bool active);
};
