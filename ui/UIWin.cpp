/*
 * Fills the win screen's texts through temporary ResultBoard objects, and on Continue gives press
 * feedback before handing over to UIManager.
 */
#include "ui/UIWin.h"

#include "services/AudioManager.h"
#include "ui/ResultBoard.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIManager.h"

void UIWin::Start() {
  anim = GetComponent<engine::Animator>();
  // The listener tests a Ref, so a click after this component is gone does nothing.
  engine::Ref<UIWin> self(this);
  if (cont) cont->onClick.AddListener([self] { if (self) self->Continue(); });
}

void UIWin::EnableUI() {
  if (auto* audio = AudioManager::Instance()) audio->PlaySFX(SFX::WIN);
  ResultBoard{position.Get(), score.Get(), bestScore.Get(), &playersName, &playersKill, newBest.Get()}.Fill();
}

void UIWin::UpdatePosition(int place) { ResultBoard{position.Get()}.UpdatePosition(place); }

void UIWin::Continue() {
  PressFeedback(SFX::ACCEPT);
  if (auto* ui = UIManager::Instance()) ui->StartTransition(0, true);
}
