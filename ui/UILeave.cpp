#include "ui/UILeave.h"

#include "engine/loop/Application.h"
#include "engine/platform/Vibration.h"
#include "services/AudioManager.h"
#include "ui/UIManager.h"

void UILeave::Start() {
  anim = GetComponent<engine::Animator>();
  engine::Ref<UILeave> self(this);
  if (cancel) cancel->onClick.AddListener([self] { if (self) self->Cancel(); });
  if (confirm) confirm->onClick.AddListener([self] { if (self) self->Confirm(); });
}

void UILeave::OnEnable() {
  if (anim) anim->SetEnabled(true);
}

void UILeave::AnimationDone() {
  if (anim) anim->SetEnabled(false);
}

void UILeave::Cancel() {
  if (auto* audio = AudioManager::Instance()) audio->PlaySFX(SFX::DECLINE);
  engine::Vibration::Vibrate(25);
  if (anim) {
    anim->SetEnabled(true);
    anim->Play("Close");
  }
  if (auto* ui = UIManager::Instance()) ui->UIState(UISTATE::MENU, 0.33f);
}

void UILeave::Confirm() { engine::Application::Quit(); }
