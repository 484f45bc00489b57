/*
 * Installs callbacks that let game and race code reach the screens without including them. Each
 * one looks up UIManager when it fires and captures nothing, so it holds no stale pointer if the
 * manager is replaced, and does nothing (or answers false) while there is none.
 */
#include "ui/ScreenHookup.h"

#include "core/GameFlowHooks.h"
#include "race/RaceEvents.h"
#include "ui/UIGameplay.h"
#include "ui/UIManager.h"

void ConnectScreensToGame() {
  GameFlowHooks::Get().showResult = [](bool win) {
    if (UIManager* ui = UIManager::Instance()) ui->UIState(win ? UISTATE::WIN : UISTATE::LOSE, 0);
  };
  RaceEvents& race = RaceEvents::Get();
  race.rankChanged = [](int rank) {
    if (UIManager* ui = UIManager::Instance(); ui && ui->uiGameplay) ui->uiGameplay->UpdatePosition(rank);
  };
  race.knockOff = [] {
    UIManager* ui = UIManager::Instance();
    if (!ui || !ui->uiGameplay) return;
    ui->uiGameplay->UpdateKill();
    ui->uiGameplay->PopKill();
  };
  race.raceScreenShown = [] {
    const UIManager* ui = UIManager::Instance();
    if (!ui) return false;
    const UISTATE s = ui->currState;
    return s == UISTATE::COUNTDOWN || s == UISTATE::INGAME || s == UISTATE::WIN || s == UISTATE::LOSE;
  };
}
