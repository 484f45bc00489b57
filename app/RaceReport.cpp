#include "app/RaceReport.h"

#include <cmath>
#include <iostream>

#include "core/GameManager.h"
#include "engine/anim/Animator.h"
#include "engine/loop/Application.h"
#include "engine/loop/Time.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "race/LevelController.h"
#include "race/PlayerMovement.h"
#include "ui/UIGameplay.h"
#include "ui/UIManager.h"
#include "ui/UIPause.h"

namespace {
bool OnScreen(const engine::Ref<engine::SceneObject>& o) { return o && o->ActiveInHierarchy(); }

// A screen has opened once nothing covers it (the wipe, the loading screen, the
// input blocker of a pending switch) and no shown screen is still animating in.
bool ScreenSettled(UIManager& ui) {
  if (OnScreen(ui.raycast) || OnScreen(ui.transition) || OnScreen(ui.loadingScreen)) return false;
  for (const auto* screen : {&ui.mainMenu, &ui.countdown, &ui.gameplay, &ui.win, &ui.lose, &ui.leave, &ui.settings})
    if (OnScreen(*screen))
      if (const auto* anim = (*screen)->GetComponent<engine::Animator>(); anim && anim->IsPlaying()) return false;
  return true;
}

std::string CannotWrite(const std::string& path) { return "cannot write the report to '" + path + "'"; }
}  // namespace

bool RaceReport::CanWrite(const std::string& path, std::string& error) {
  if (path.empty() || path == "-") return true;
  if (std::ofstream(path, std::ios::app)) return true;
  error = CannotWrite(path);
  return false;
}

bool RaceReport::OpenReport(const std::string& path, std::string& error) {
  if (path.empty()) return true;
  reporting_ = true;
  if (path == "-") {
    toStdout_ = true;
    return true;
  }
  file_.open(path, std::ios::app);
  if (!file_) {
    error = CannotWrite(path);
    reporting_ = false;
    return false;
  }
  return true;
}

void RaceReport::Shot(const std::string& name) const {
  // Nothing drawn, nothing to shoot: a request would wait for a renderer for ever.
  if (engine::Renderer::Current()) engine::Screenshot::RequestNamed(name);
}

void RaceReport::Update() {
  GameManager* gm = GameManager::Instance();
  UIManager* ui = UIManager::Instance();
  if (!gm || !ui) return;

  // Every screen change leaves a shot named after the state (written only with
  // --screenshot-dir), taken once the screen has opened: not under the wipe.
  const int state = static_cast<int>(ui->currState);
  const double now = engine::Time::RealtimeSinceStartup();
  if (ui->Booted() && (!seenState_ || state != lastState_)) {
    seenState_ = true;
    lastState_ = state;
    char name[32];
    std::snprintf(name, sizeof name, "screen%02d-%s", ++screens_, UIStateName(ui->currState));
    screenShot_ = name;
    screenShotSince_ = now;
    // Whatever comes up after the last race ends the run: its result, or the menu
    // when the result screen could not be shown.
    if (quitArmed_) resultShown_ = true;
  }
  if (!screenShot_.empty() && (ScreenSettled(*ui) || now - screenShotSince_ >= kMostSettleSeconds)) {
    Shot(screenShot_);
    screenShot_.clear();
  }
  if (quitArmed_ && screenShot_.empty()) {
    if (resultShown_) {
      engine::Application::Quit();
    } else if (engine::Time::SinceStart() - endedAt_ >= kMostResultSeconds) {
      engine::Log::Warning("No screen came up after the last race; ending the run");
      engine::Application::Quit();
    }
  }

  if (!racing_ && gm->IsGameplay()) RaceStarted();
  if (!racing_) {
    if (!landingShot_ && endedAt_ >= 0 && engine::Time::SinceStart() - endedAt_ >= 0.6) {
      landingShot_ = true;  // the splash and confetti are up
      Shot("race" + std::to_string(finished_) + "-landing");
    }
    return;
  }
  const std::string race = "race" + std::to_string(finished_ + 1) + "-";
  if (!midShot_ && gm->Progression() >= 0.5f) {
    midShot_ = true;
    Shot(race + "middle");
  }
  if (!killShot_ && gm->TempKill() > 0) {
    killShot_ = true;
    killShotIn_ = 8;  // frames until the burst of the first knock-off is on screen
  }
  if (killShotIn_ >= 0 && killShotIn_-- == 0) Shot(race + "kill");
  const PlayerMovement* player = gm->levelController ? gm->levelController->player.Get() : nullptr;
  if (!finishShot_ && player && player->isFinish) {
    finishShot_ = true;
    finishShotIn_ = 8;  // frames: the finish view is swinging in behind the racer
    jumpShotIn_ = 20;   // frames: the racer is out over the pads
  }
  if (finishShotIn_ >= 0 && finishShotIn_-- == 0) Shot(race + "finish");
  if (jumpShotIn_ >= 0 && jumpShotIn_-- == 0) Shot(race + "jump");

  if (!gm->IsGameplay()) {
    // Home in the pause dialog abandons the race: the dialog is still open under the wipe.
    const bool abandoned = ui->uiGameplay && ui->uiGameplay->PauseOpen();
    RaceEnded(abandoned ? Outcome::Abandoned : Outcome::Scored);
  } else if (engine::Time::SinceStart() - startedAt_ >= raceTimeout) {
    engine::Log::Error("The race on level " + std::to_string(gm->Level()) + " did not end within " +
                       std::to_string(static_cast<int>(raceTimeout)) + " s; leaving it");
    RaceEnded(Outcome::TimedOut);
    // Leave as a player would: open the pause dialog and press Home.
    if (ui->uiGameplay) {
      ui->uiGameplay->OpenPause();
      if (ui->uiGameplay->pause) ui->uiGameplay->pause->Home();
    }
  }
}

void RaceReport::RaceStarted() {
  GameManager* gm = GameManager::Instance();
  racing_ = true;
  levelAtStart_ = gm->Level();
  // The last race of the budget: its win leads to no further race, so no level is loaded ahead.
  gm->SetNoRaceAfterThis(races >= 0 && finished_ + 1 >= races);
  startedAt_ = engine::Time::SinceStart();
  midShot_ = killShot_ = landingShot_ = finishShot_ = false;
  killShotIn_ = finishShotIn_ = jumpShotIn_ = -1;
  endedAt_ = -1;
  Shot("race" + std::to_string(finished_ + 1) + "-start");
}

void RaceReport::RaceEnded(Outcome outcome) {
  racing_ = false;
  Write(outcome);
  ++finished_;
  endedAt_ = engine::Time::SinceStart();
  if (races >= 0 && finished_ >= races) {
    // Quit once the result is on screen (a timed-out race has none: quit at once).
    if (outcome == Outcome::Scored)
      quitArmed_ = true;
    else
      engine::Application::Quit();
  }
}

void RaceReport::Write(Outcome outcome) {
  if (!reporting_) return;
  GameManager* gm = GameManager::Instance();
  const char* result = outcome == Outcome::TimedOut    ? "timeout"
                       : outcome == Outcome::Abandoned ? "home"
                       : gm->Position() < 4            ? "win"
                                                       : "lose";
  engine::Json line = {{"level", levelAtStart_},
                       {"template", gm->LoadedStage()},
                       {"result", result},
                       {"position", gm->Position()},
                       {"kills", gm->TempKill()},
                       {"multiplier", gm->Multiplier()},
                       {"score", gm->Score()},
                       {"bestScore", gm->BestScore()},
                       {"raceSeconds", std::round((engine::Time::SinceStart() - startedAt_) * 100) / 100}};
  if (!gm->ProgressSaved()) line["saved"] = false;  // the result stands, but the save did not keep it
  std::ostream& out = toStdout_ ? static_cast<std::ostream&>(std::cout) : file_;
  out << line.dump() << '\n';
  out.flush();  // a full disk shows only here, once the bytes leave the buffer
  if (!out && !linesLost_) engine::Log::Error("The race report could not be written; its lines are lost");
  if (!out) linesLost_ = true;
}
