/*
 * Halts on the pause dialog until the player resumes or goes home, and passes switch changes on to
 * the settings screen. Init binds the controls once and copies the settings switches, so the
 * settings must be set up first. Resume starts _UnPause, which counts down before time runs again,
 * while Home cancels that countdown and leaves through the wipe. UnPause holds the running
 * countdown, and EnableUI, Resume, Home and Update all check it.
 */
#include "ui/UIPause.h"

#include "core/AdsManager.h"
#include "core/GameManager.h"
#include "engine/platform/Input.h"
#include "engine/tween/Tweens.h"
#include "services/AudioManager.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIManager.h"
#include "ui/UISettings.h"

int UIPause::SettingsIndex(int pauseIndex) {
  static const int kMap[] = {UISettings::SOUND, UISettings::MUSIC, UISettings::VIBRATE};
  // The settings list has vibration before music, so pause index 1 must map to MUSIC rather than
  // be used directly. Other indexes give -1, for which Switch returns null.
  return pauseIndex >= 0 && pauseIndex < 3 ? kMap[pauseIndex] : -1;
}

void UIPause::Init() {
  if (!anim) anim = GetComponent<engine::Animator>();
  engine::Ref<UIPause> self(this);
  if (resume) resume->onClick.AddListener([self] { if (self) self->Resume(); });
  if (home) home->onClick.AddListener([self] { if (self) self->Home(); });
  void (UIPause::*handlers[])(bool) = {&UIPause::Sound, &UIPause::Music, &UIPause::Vibrate};
  UIManager* ui = UIManager::Instance();
  UISettings* settings = ui ? ui->uiSettings.Get() : nullptr;
  for (size_t i = 0; i < toggleData.size() && i < 3; ++i) {
    engine::Toggle* toggle = toggleData[i].toggle.Get();
    if (!toggle) continue;
    auto handler = handlers[i];
    toggle->onValueChanged.AddListener([self, handler](bool on) { if (self) (self.Get()->*handler)(on); });
    const engine::Toggle* mirrored = settings ? settings->Switch(SettingsIndex(static_cast<int>(i))) : nullptr;
    // With no settings switch to copy, the toggle counts as on.
    const bool on = mirrored ? mirrored->isOn : true;
    if (toggle->isOn != on)
      toggle->SetIsOn(on);
    else
      Mirror(static_cast<int>(i), on);  // the knob and the on-image still follow the stored value
  }
}

void UIPause::EnableUI() {
  framesOpen_ = 0;
  if (countdown) {
    countdown->SetText("");
    engine::Tweens::Kill(&countdown->GetTransform());
    // A punch cut short could leave the label at an odd scale, so it is reset after the tween is
    // killed.
    countdown->GetTransform().SetLocalScale({1, 1, 1});
  }
  if (UnPause.Running()) StopRoutine(UnPause);
}

void UIPause::Resume() {
  PressFeedback(SFX::ACCEPT);
  if (anim) anim->Play("Close");
  // Pressing Resume again restarts the countdown instead of running two at once.
  if (UnPause.Running()) StopRoutine(UnPause);
  UnPause = StartRoutine(_UnPause());
}

void UIPause::Punch() {
  if (!countdown) return;
  engine::Transform& t = countdown->GetTransform();
  engine::Tweens::Kill(&t);
  engine::Ref<engine::Transform> label(&t);
  engine::Tweens::PunchScale(t, engine::Vec3(0.4f), 0.2f, 10, 1).SetUpdate(true).OnComplete([label] {
    if (label) label->SetLocalScale({1, 1, 1});
  });
}

engine::Routine UIPause::_UnPause() {
  if (countdown) engine::Tweens::Kill(&countdown->GetTransform());
  // Half a second for the closing animation plus three digits of one second: the race resumes
  // after about 3.5 s of real time.
  co_await engine::RealSeconds{0.5f};
  for (const char* digit : {"3", "2", "1"}) {
    Punch();
    if (auto* audio = AudioManager::Instance()) audio->PlaySFX(SFX::ACCEPT);
    if (countdown) countdown->SetText(digit);
    co_await engine::RealSeconds{1};
  }
  AdsManager::SetTimeScale(1);
  // Set directly rather than through UIState, so the gameplay screen is not initialised again by
  // Switch.
  if (auto* ui = UIManager::Instance()) ui->currState = UISTATE::INGAME;
  GetObject().SetActive(false);
}

void UIPause::Home() {
  PressFeedback(SFX::DECLINE);
  AdsManager::SetTimeScale(1);
  // A countdown left running would set INGAME and hide the dialog during the wipe.
  if (UnPause.Running()) StopRoutine(UnPause);
  // The race is abandoned here: a landing under the wipe must not score or bring up a result.
  if (auto* gm = GameManager::Instance()) gm->SetIsGameplay(false);
  if (auto* ui = UIManager::Instance()) ui->StartTransition(0, false);
}

void UIPause::Mirror(int index, bool active) {
  if (index < 0 || static_cast<size_t>(index) >= toggleData.size()) return;
  const ToggleData& data = toggleData[static_cast<size_t>(index)];
  // Only a visible dialog writes back; while hidden, as when Init copies values, just the visuals
  // move. SetIsOn on the settings switch lets that screen's handler apply the change.
  if (GetObject().ActiveInHierarchy()) {
    UIManager* ui = UIManager::Instance();
    if (engine::Toggle* setting = ui && ui->uiSettings ? ui->uiSettings->Switch(SettingsIndex(index)) : nullptr)
      setting->SetIsOn(active);
    if (index == 2)
      if (auto* audio = AudioManager::Instance()) audio->PlaySFX(SFX::ACCEPT);
  }
  if (data.handle) engine::Tweens::MoveXTo(*data.handle, active ? 22.5f : -22.5f, 0.3f).SetUpdate(true);
  if (data.backgroundOn) engine::Tweens::AlphaTo(*data.backgroundOn, active ? 1.0f : 0.0f, 0.3f).SetUpdate(true);
}

void UIPause::Sound(bool active) { Mirror(0, active); }
void UIPause::Music(bool active) { Mirror(1, active); }
void UIPause::Vibrate(bool active) { Mirror(2, active); }

void UIPause::Update() {
  // Not in the frame the back key opened the dialog: the same press must not resume it.
  const bool openBefore = framesOpen_++ > 0;
  // While the countdown runs, another back press is ignored and does not restart it.
  if (openBefore && engine::Input::GetKeyDown(engine::Key::Back) && !UnPause.Running()) Resume();
}
