/*
 * Fills the result texts from the finished race and passes both button presses to UIManager as
 * wipe requests.
 */
#include "ui/UILose.h"

#include "core/GameManager.h"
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
  ResultBoard{position.Get(), score.Get(), bestScore.Get(), &playersName, &playersKill, newBest.Get()}.Fill();
  if (GameManager* gm = GameManager::Instance(); gm && heading) heading->SetText(Title(gm->Position()));
}

const char* UILose::Title(int place) {
  // Places 5 and 6 get the second title and 7 onwards the last; a place below 4 would also get the
  // first.
  if (place <= 4) return "SO CLOSE!";
  if (place <= 6) return "NICE TRY!";
  return "KEEP GOING!";
}

void UILose::UpdatePosition(int place) { ResultBoard{position.Get()}.UpdatePosition(place); }

void UILose::Continue() {
  PressFeedback(SFX::ACCEPT);
  // Two arguments pick the overload that ends on the menu, while Retry's single bool picks the one
  // that ends on the countdown.
  if (auto* ui = UIManager::Instance()) ui->StartTransition(0, true);
}

void UILose::Retry() {
  PressFeedback(SFX::ACCEPT);
  if (auto* ui = UIManager::Instance()) ui->StartTransition(true);
}
