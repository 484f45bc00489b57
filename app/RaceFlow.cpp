#include "app/RaceFlow.h"

#include <cmath>
#include <fstream>
#include <iostream>

#include "core/AdsManager.h"
#include "core/GameManager.h"
#include "engine/loop/Application.h"
#include "engine/loop/Time.h"
#include "engine/platform/Log.h"
#include "engine/render/Screenshot.h"
#include "engine/resources/Json.h"
#include "race/LevelController.h"
#include "services/AudioManager.h"

void RaceFlow::Start() { StartRoutine(Flow()); }

engine::Routine RaceFlow::Flow() {
  GameManager* gm = GameManager::Instance();
  if (!gm) co_return;
  // Boot as the loading screen will: sounds first, then the game state and the first level.
  AudioManager* audio = AudioManager::Instance();
  if (audio) {
    engine::Routine sounds = audio->Preload();  // named: no temporaries inside a co_await
    co_await sounds;
  }
  engine::Routine boot = gm->Preload();
  co_await boot;
  bool musicOn = false;
  for (;;) {
    // The level load that boot (or the last reload) started ends three physics steps in.
    while (!gm->levelController) co_await engine::NextPhysicsStep{};
    if (audio && !musicOn) {
      audio->PlayBGM(BGM::BGM);
      musicOn = true;
    }
    co_await engine::Seconds{3.5f};  // the countdown's "3", "2", "1", "GO!"
    levelAtStart_ = gm->Level();
    if (auto* ads = AdsManager::Instance()) ads->SendAnalytics("level_start", "level", std::to_string(gm->Level()));
    engine::Time::SetTimeScale(1);
    gm->SetIsGameplay(true);
    const double started = engine::Time::SinceStart();
    // Shots of the moments worth looking at (written only with --screenshot-dir).
    const std::string race = "race" + std::to_string(finished_ + 1) + "-";
    engine::Screenshot::RequestNamed(race + "start");
    bool midShot = false, killShot = false;
    int killShotIn = -1;  // frames until the burst of the first knock-off is on screen
    while (gm->IsGameplay() && engine::Time::SinceStart() - started < raceTimeout) {
      co_await engine::NextFrame{};
      if (!midShot && gm->Progression() >= 0.5f) {
        midShot = true;
        engine::Screenshot::RequestNamed(race + "middle");
      }
      if (!killShot && gm->TempKill() > 0) {
        killShot = true;
        killShotIn = 8;
      }
      if (killShotIn >= 0 && killShotIn-- == 0) engine::Screenshot::RequestNamed(race + "kill");
    }
    const bool finished = !gm->IsGameplay();
    Report(engine::Time::SinceStart() - started, finished);
    co_await engine::Seconds{0.6f};  // the splash and confetti are up
    engine::Screenshot::RequestNamed(race + "landing");
    if (!finished) {
      engine::Log::Error("The race on level " + std::to_string(gm->Level()) + " did not end within " +
                         std::to_string(static_cast<int>(raceTimeout)) + " s; reloading it");
      gm->SetIsGameplay(false);
    }
    ++finished_;
    co_await engine::Seconds{2.6f};  // with the 0.6 s above: the result screen comes 3 s after the finish
    if (races >= 0 && finished_ >= races) {
      engine::Application::Quit();
      co_return;
    }
    engine::Routine reload = gm->LoadLevel(true);
    co_await reload;
  }
}

void RaceFlow::Report(double seconds, bool finished) {
  if (reportPath.empty()) return;
  GameManager* gm = GameManager::Instance();
  const bool won = finished && gm->Position() < 4;
  engine::Json line = {{"level", levelAtStart_},
                       {"template", gm->LoadedStage()},
                       {"result", !finished ? "timeout" : won ? "win" : "lose"},
                       {"position", gm->Position()},
                       {"kills", gm->TempKill()},
                       {"multiplier", gm->Multiplier()},
                       {"score", gm->Score()},
                       {"bestScore", gm->BestScore()},
                       {"raceSeconds", std::round(seconds * 100) / 100}};
  if (reportPath == "-") {
    std::cout << line.dump() << std::endl;
  } else {
    std::ofstream out(reportPath, std::ios::app);
    out << line.dump() << '\n';
  }
}
