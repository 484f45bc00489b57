#include "ui/UILose.h"

#include "services/AudioManager.h"
#include "ui/ResultBoard.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIManager.h"

void UILose::Start() {
  anim = GetComponent<engine::Animator>();
  engine::Ref<UILose> self(this);
  if (cont) cont->onClick.AddListener([self] { if (self) self->Continue(); });
  if (retry) retry->onClick.AddListener([self] { if (self) self->Retry(); });
}

void UILose::EnableUI() {
  if (auto* audio = AudioManager::Instance()) audio->PlaySFX(SFX::LOSE);
  ResultBoard{position.Get(), score.Get(), bestScore.Get(), &playersName, &playersKill}.Fill();
}

void UILose::UpdatePosition(int place) { ResultBoard{position.Get()}.UpdatePosition(place); }

void UILose::Continue() {
  PressFeedback(SFX::ACCEPT);
  if (auto* ui = UIManager::Instance()) ui->StartTransition(0, true);
}

void UILose::Retry() {
  PressFeedback(SFX::ACCEPT);
  if (auto* ui = UIManager::Instance()) ui->StartTransition(true);
}
