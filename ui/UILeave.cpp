/*
 * Wires the dialog's buttons to Cancel and Confirm, and keeps the animator enabled from opening
 * until AnimationDone is called, then again for closing.
 */
#include "ui/UILeave.h"

#include "engine/loop/Application.h"
#include "ui/ButtonFeedback.h"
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
  PressFeedback(SFX::DECLINE);
  if (anim) {
    // AnimationDone may have switched the animator off, so it is enabled again before Close is
    // played.
    anim->SetEnabled(true);
    anim->Play("Close");
  }
  if (auto* ui = UIManager::Instance()) ui->UIState(UISTATE::MENU, 0.33f);
}

void UILeave::Confirm() { engine::Application::Quit(); }
