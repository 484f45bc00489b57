#include "core/GameManager.h"

#include <cmath>

#include "core/AdsManager.h"
#include "core/Brevix.h"
#include "core/Const.h"
#include "core/GameFlowHooks.h"
#include "core/LevelContract.h"
#include "engine/loop/Application.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/SaveFolder.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"

void GameManager::Start() {
  if (cam) cam->fieldOfView = CalcVertivalFOV(height, cam->Aspect());
}

float GameManager::CalcVertivalFOV(float hFOVInDeg, float aspectRatio) {
  const float hFOVInRads = hFOVInDeg * 0.017453292f;
  return 2.0f * std::atan(std::tan(hFOVInRads * 0.5f) / aspectRatio) * 57.29578f;
}

engine::Routine GameManager::Preload() {
  engine::Application::SetTargetFrameRate(60);
  engine::Input::SetMultiTouchEnabled(false);
  engine::Screen::SetSleepTimeout(engine::Screen::kNeverSleep);
  Record();
  // Said before the first race: a player who cannot keep a win should know it up front.
  const engine::Engine* running = engine::Engine::Current();
  if (std::string problem = running ? engine::SaveFolderProblem(running->DataDir()) : std::string(); !problem.empty()) {
    engine::Log::Error("Progress cannot be saved: " + problem);
    saveProblem_ = problem;
  }
  StartRoutine(LoadLevel(false));
  co_await engine::NextPhysicsStep{};
}

UserData& GameManager::Record() const {
  if (!userDataLoaded_) {
    // Named: assigning the returned temporary directly trips GCC 12's sanitizer
    // build on the record's optional members.
    UserData stored = UserData::Load();
    userData_ = std::move(stored);
    userDataLoaded_ = true;
  }
  return userData_;
}

void GameManager::PrepareStage(int stage) {
  if (stage < 1 || stage > Const::TOTAL_LEVEL) return;  // past the last level the load draws one at random
  if (unusableStages_.count(stage)) return;             // its stand-in is already loaded
  if (!engine::Resources::LoadsInBackground()) return;   // done at once it would only stall the landing
  preparedLevel_ = engine::Resources::RunAsync<engine::Template>([path = Const::STAGE_PATH + std::to_string(stage)] {
    auto level = engine::Resources::LoadTemplate(path, engine::Physics::BuildColliderAsRead);
    if (level) engine::Physics::BuildCollidersAhead(*level);
    return level;
  });
}

std::string GameManager::StageProblem(int stage, std::shared_ptr<const engine::Template>& level) {
  if (unusableStages_.count(stage)) return "it could not be used earlier in this run";
  // The slide's tree, the dearest, starts as soon as its object is read.
  level = engine::Resources::LoadTemplate(Const::STAGE_PATH + std::to_string(stage),
                                         engine::Physics::BuildColliderAsRead);
  std::string problem = level ? LevelContract::Check(*level) : "it could not be loaded";
  if (!problem.empty()) {
    unusableStages_.insert(stage);
    level.reset();
  }
  return problem;
}

engine::SceneObject* GameManager::InstantiateStage(int stage) {
  // A level prepared ahead is in the template cache once done (else the load would parse it twice).
  if (preparedLevel_) preparedLevel_->Wait();
  preparedLevel_.reset();
  std::shared_ptr<const engine::Template> level;
  const bool knownBroken = unusableStages_.count(stage) > 0;
  const std::string problem = StageProblem(stage, level);
  int played = stage;
  if (!problem.empty()) {
    // Any level beats none: level 1, else the first other template that loads. The
    // saved level stays as it is; only the track raced is another.
    played = 0;
    for (int other = 1; other <= Const::TOTAL_LEVEL && !played; ++other) {
      if (other == stage || !engine::Resources::Exists(Const::STAGE_PATH + std::to_string(other), ".json")) continue;
      std::shared_ptr<const engine::Template> candidate;
      if (StageProblem(other, candidate).empty()) {
        played = other;
        level = candidate;
      }
    }
    // Said once per run: every later load of this level would say it again.
    if (!knownBroken)
      engine::Log::Error("Level template " + Const::STAGE_PATH + std::to_string(stage) + " is unusable (" + problem +
                         (played ? "); playing level " + std::to_string(played) + " instead" : "); no level loaded"));
  }
  loadedStage_ = played;
  if (!level) return nullptr;
  // Its collision trees (the slide's above all) build on a worker while the
  // level is read, instantiated and set up, until its colliders join the world;
  // this starts any its reading could not.
  engine::Physics::BuildCollidersAhead(*level);
  loadedLevel_ = level;
  return level->Instantiate(engine::Scene::Active(), objectParent.Get());
}

engine::Routine GameManager::LoadLevel(bool next) {
  (void)next;  // the level always comes from the save record: a retry replays it, a win already raised it
  // A result still waiting to be shown belongs to the level being left.
  if (IFinishGame.Running()) StopRoutine(IFinishGame);
  SetIsGameplay(false);
  SetTempMoney(0);
  SetTempKill(0);
  SetPosition(8);
  newBest_ = false;
  SetEnviDefault(engine::Random::Value() > 0.5f);
  const GameFlowHooks& hooks = GameFlowHooks::Get();
  engine::Scene& scene = engine::Scene::Active();
  const bool hadLevel = static_cast<bool>(levelController);
  if (hooks.leaveLevel) hooks.leaveLevel(*this);
  if (!hadLevel) environment = scene.CreateObject("Environment");
  int stage = Level();
  if (stage > Const::TOTAL_LEVEL) stage = engine::Random::Range(1, Const::TOTAL_LEVEL);
  co_await engine::NextPhysicsStep{};

  if (environment) scene.Destroy(environment.Get());
  Brevix::LogWarning(Const::STAGE_PATH + std::to_string(stage));
  loadedLevel_.reset();
  environment = InstantiateStage(stage);
  co_await engine::NextPhysicsStep{};

  levelController = nullptr;
  if (hooks.levelLoaded) hooks.levelLoaded(*this, environment.Get());
  co_await engine::NextPhysicsStep{};
  if (!IReleaseLeftLevel.Running()) IReleaseLeftLevel = StartRoutine(_ReleaseLeftLevel());
}

engine::Routine GameManager::_ReleaseLeftLevel() {
  // The frame the load ends in, then one with nothing of the load in it (the
  // screen is still covered or fading then): the old template's thousands of
  // values take a millisecond or two to free.
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  engine::Resources::ReleaseUnused();
}

void GameManager::AddLatestLevel() {
  if (Level() < UserData::MOST_LEVEL) SetLevel(Level() + 1);
}

float GameManager::Progression() const {
  const engine::Transform* finish = GameFlowHooks::Get().finishLine ? GameFlowHooks::Get().finishLine(*this) : nullptr;
  const engine::Transform* player = Player();
  if (!player || !finish) return 0;
  return player->Position().z / finish->Position().z;
}

int GameManager::PositionBonus(int position) {
  switch (position) {
    case 1: return 1000;
    case 2: return 800;
    case 3: return 600;
    case 4: return 500;
    case 5: return 400;
    case 6: return 300;
    case 7: return 200;
    default: return 100;
  }
}

int GameManager::PositionScore() const { return PositionBonus(Position()); }

void GameManager::FinishGame(bool win) {
  if (!IsGameplay()) return;
  // Unsigned 32-bit on purpose: an oversized multiplier or kill count wraps around
  // (well defined) instead of overflowing a signed int, and the wrapped value is the score.
  const auto score = static_cast<uint32_t>(Multiplier()) *
                     (static_cast<uint32_t>(TempKill()) * static_cast<uint32_t>(kKillScore) +
                      static_cast<uint32_t>(PositionBonus(Position())));
  SetScore(static_cast<int>(score));
  newBest_ = Score() > BestScore();
  if (newBest_) SetBestScore(Score());
  if (GameFlowHooks::Get().raceScored) GameFlowHooks::Get().raceScored();
  SetIsGameplay(false);
  // The won level is saved now, with the score: a player who closes the game
  // during the result's wait keeps it. The event still names the level raced.
  scoredLevel_ = Level();
  if (win) {
    AddLatestLevel();
    // While the result shows (a loss replays the level already loaded).
    if (!noRaceAfterThis_) PrepareStage(Level());
  }
  if (IFinishGame.Running()) StopRoutine(IFinishGame);
  IFinishGame = StartRoutine(_FinishGame(win));
}

engine::Routine GameManager::_FinishGame(bool win) {
  if (auto* ads = AdsManager::Instance())
    ads->SendAnalytics(win ? "level_end" : "level_fail", "level", std::to_string(scoredLevel_));
  co_await engine::Seconds{3};
  if (GameFlowHooks::Get().showResult) GameFlowHooks::Get().showResult(win);
}

engine::Transform* GameManager::Player() const {
  return GameFlowHooks::Get().player ? GameFlowHooks::Get().player(*this) : nullptr;
}

void GameManager::SetVibrate(bool v) {
  Record().vibrate = v;
  SaveRecord();
}
void GameManager::SetSound(bool v) {
  Record().sound = v;
  SaveRecord();
}
void GameManager::SetBGM(bool v) {
  Record().BGM = v;
  SaveRecord();
}
void GameManager::SetMoney(int v) {
  Record().money = v;
  SaveRecord();
}
void GameManager::SetLevel(int v) {
  Record().level = v;
  SaveRecord();
}
void GameManager::SetBestScore(int v) {
  Record().bestScore = v;
  SaveRecord();
}
void GameManager::SetTutorial(bool v) {
  Record().tutorial = v;
  SaveRecord();
}
void GameManager::SetName(const std::string& v) {
  Record().name = v;
  SaveRecord();
}

void GameManager::SaveRecord() {
  if (userData_.Save()) {
    saveProblem_.clear();  // the disk took it after all (space was freed, say)
  } else if (saveProblem_.empty()) {
    saveProblem_ = "the save could not be written";  // the store has said why
    engine::Log::Error("Progress cannot be saved: " + saveProblem_);
  }
}
