/*
 * Applies the sound, vibration and music switches and animates their knobs. Init binds the
 * listeners first and then loads the stored values from GameManager, so a switch that changes runs
 * its normal handler. Handlers give feedback, slide the knob and pass the value on; Accept closes
 * the screen through UIManager.
 */
#include "ui/UISettings.h"

#include "core/GameManager.h"
#include "engine/platform/Vibration.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiTweens.h"
#include "services/AudioManager.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIManager.h"

engine::Toggle* UISettings::Switch(int index) const {
  // Covers a list shorter than three and the -1 from UIPause::SettingsIndex; callers test for
  // null.
  if (index < 0 || static_cast<size_t>(index) >= toggleData.size()) return nullptr;
  return toggleData[static_cast<size_t>(index)].toggle.Get();
}

void UISettings::Init() {
  if (!anim) anim = GetComponent<engine::Animator>();
  engine::Ref<UISettings> self(this);
  if (accept) accept->onClick.AddListener([self] { if (self) self->Accept(); });
  void (UISettings::*handlers[])(bool) = {&UISettings::Sound, &UISettings::Vibrate, &UISettings::Music};
  for (int i = 0; i < 3; ++i)
    if (engine::Toggle* t = Switch(i)) {
      auto handler = handlers[i];
      t->onValueChanged.AddListener([self, handler](bool on) { if (self) (self.Get()->*handler)(on); });
    }

  GameManager* gm = GameManager::Instance();
  // Without a GameManager the controls stay bound, but no stored value is applied.
  if (!gm) return;
  // Listed in switch order, the same as the handlers above: sound, vibration, music. All three
  // must change together.
  const bool stored[] = {gm->Sound(), gm->Vibrate(), gm->BGM()};
  for (int i = 0; i < 3; ++i) {
    engine::Toggle* t = Switch(i);
    if (t && t->isOn != stored[i]) {
      t->SetIsOn(stored[i]);
    } else {
      Slide(i, stored[i]);  // the knob and on-image follow the stored value either way
    }
  }
  // The stored values reach the audio and the vibration whatever the switches
  // started at, and with no switch at all.
  if (auto* audio = AudioManager::Instance()) {
    audio->ApplySound(stored[SOUND]);
    audio->ApplyMusic(stored[MUSIC]);
  }
  engine::Vibration::SetEnabled(stored[VIBRATE]);
}

void UISettings::Accept() {
  PressFeedback(SFX::ACCEPT);
  if (anim) anim->Play("Close");
  // The delay leaves the screen up for 0.5 s while Close plays, then the switch to MENU hides it.
  if (auto* ui = UIManager::Instance()) ui->UIState(UISTATE::MENU, 0.5f);
}

void UISettings::Feedback() {
  // This also silences changes mirrored from the pause dialog while this screen is hidden.
  if (!GetObject().ActiveInHierarchy()) return;  // applying a stored value at start-up is silent
  PressFeedback(SFX::ACCEPT);
}

void UISettings::Slide(int index, bool active) {
  if (index < 0 || static_cast<size_t>(index) >= toggleData.size()) return;
  const ToggleData& data = toggleData[static_cast<size_t>(index)];
  if (data.handleOn) engine::Tweens::AlphaTo(*data.handleOn, active ? 1.0f : 0.0f, 0.3f);
  if (data.handle) engine::UiTweens::AnchoredXTo(*data.handle, active ? 29.0f : -29.0f, 0.3f);
}

void UISettings::Sound(bool active) {
  Feedback();
  Slide(SOUND, active);
  // The audio call takes a mute flag, so the switch value is inverted: on means not muted.
  if (auto* audio = AudioManager::Instance()) audio->MuteSound(!active);
}

void UISettings::Vibrate(bool active) {
  Feedback();
  Slide(VIBRATE, active);
  // GameManager keeps the choice, and the call below makes it take effect on the device.
  if (auto* gm = GameManager::Instance()) gm->SetVibrate(active);
  engine::Vibration::SetEnabled(active);
}

void UISettings::Music(bool active) {
  Feedback();
  Slide(MUSIC, active);
  if (auto* audio = AudioManager::Instance()) audio->MuteBGM(!active);
}

void UISettings::DisableUI() { GetObject().SetActive(false); }
