#pragma once
// The game manager: boots the game state, loads levels, holds the live race
// state, scores a finished race and is the single gateway to the save record
// (every persisted setter saves the whole record before it returns).

#include <set>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/UserData.h"
#include "engine/render/Material.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class Template;
template <class T>
class LoadRequest;
}  // namespace engine
class CameraMovement;
class LevelController;
class ScreenOptimizer;

class GameManager : public Singleton<GameManager> {
 public:
  /// Points a knock-off adds to the race's score (before the multiplier).
  static constexpr int kKillScore = 100;

  engine::Ref<engine::Camera> cam;
  engine::Ref<CameraMovement> camMove;
  engine::Ref<LevelController> levelController;
  engine::Ref<engine::SceneObject> environment;
  engine::Ref<engine::Transform> objectParent;
  bool isTesting = false;
  int testStage = 0;
  float height = 40;  // horizontal field of view the camera must show, in degrees
  std::vector<engine::MaterialHandle> slideMat;
  bool isVideo = false;
  /// The adaptive render resolution, when the scene has one; the first race start arms its check.
  engine::Ref<ScreenOptimizer> optimizer;

  void Start() override;

  static float CalcVertivalFOV(float hFOVInDeg, float aspectRatio);
  engine::Routine Preload();
  /// Replaces the loaded level with the saved one over three physics steps; the
  /// level left behind is freed two frames after, out of the load's way.
  engine::Routine LoadLevel(bool next);
  void AddLatestLevel();
  float Progression() const;
  void FinishGame(bool win);
  engine::Routine _FinishGame(bool win);
  int PositionScore() const;
  static int PositionBonus(int position);

  // Live race state.
  int TempMoney() const { return tempMoney_; }
  void SetTempMoney(int v) { tempMoney_ = v; }
  int TempKill() const { return tempKill_; }
  void SetTempKill(int v) { tempKill_ = v; }
  bool IsGameplay() const { return isGameplay_; }
  void SetIsGameplay(bool v) { isGameplay_ = v; }
  bool EnviDefault() const { return enviDefault_; }
  void SetEnviDefault(bool v) { enviDefault_ = v; }
  int Position() const { return position_; }
  void SetPosition(int v) { position_ = v; }
  int Score() const { return score_; }
  void SetScore(int v) { score_ = v; }
  int Multiplier() const { return multiplier_; }
  void SetMultiplier(int v) { multiplier_ = v; }
  /// The race just scored raised the best score (the result screens celebrate it).
  bool NewBest() const { return newBest_; }

  // Persisted settings: each setter writes its field and saves the record.
  // Used before Preload, they read the stored record first, so an early
  // setter never writes defaults over what is stored.
  bool Vibrate() const { return Record().vibrate; }
  void SetVibrate(bool v);
  bool Sound() const { return Record().sound; }
  void SetSound(bool v);
  bool BGM() const { return Record().BGM; }
  void SetBGM(bool v);
  int Money() const { return Record().money; }
  void SetMoney(int v);
  int Level() const { return Record().level; }
  void SetLevel(int v);
  int BestScore() const { return Record().bestScore; }
  void SetBestScore(int v);
  bool Tutorial() const { return Record().tutorial; }
  void SetTutorial(bool v);
  const std::string& Name() const { return Record().name; }
  void SetName(const std::string& v);
  /// False while the save cannot reach the disk (the data folder is unusable, or the last save failed).
  bool ProgressSaved() const { return saveProblem_.empty(); }

  LevelController* GetLevelController() const { return levelController.Get(); }
  /// The current player's transform, or nullptr between levels.
  engine::Transform* Player() const;
  /// The template number actually played by the last load (after the random pick past the last level).
  int LoadedStage() const { return loadedStage_; }
  /// Set when no race follows the one being played (a run with a budget of races):
  /// a win then loads no next level ahead, since nothing would race it.
  void SetNoRaceAfterThis(bool last) { noRaceAfterThis_ = last; }
  /// A level is loading ahead on a worker for the next race (after a win).
  bool PreparingNextLevel() const { return preparedLevel_ != nullptr; }

 private:
  /// The saved level's template, or another that loads when it cannot be raced; nullptr when none can.
  engine::SceneObject* InstantiateStage(int stage);
  /// Empty, with `level` loaded, when `stage` can be raced; otherwise why not (and it is not tried again).
  std::string StageProblem(int stage, std::shared_ptr<const engine::Template>& level);
  /// Loads `stage` and starts its collision trees on a worker, for the next LoadLevel.
  void PrepareStage(int stage);
  /// Frees what the level just replaced left in the caches, once the new one is up.
  engine::Routine _ReleaseLeftLevel();
  UserData& Record() const;
  /// Saves the whole record and keeps track of whether it reached the disk.
  void SaveRecord();

  std::shared_ptr<const engine::Template> loadedLevel_;  // kept while it is played, so a replay reuses it
  std::shared_ptr<engine::LoadRequest<engine::Template>> preparedLevel_;  // the level after a win, loading
  mutable UserData userData_;
  mutable bool userDataLoaded_ = false;
  std::string saveProblem_;  // why progress cannot be saved now, or empty
  std::set<int> unusableStages_;  // level templates that failed to load or to meet the contract
  engine::RoutineHandle IFinishGame;
  engine::RoutineHandle IReleaseLeftLevel;
  int tempMoney_ = 0;
  int tempKill_ = 0;
  bool isGameplay_ = false;
  bool enviDefault_ = false;
  int position_ = 0;
  int score_ = 0;
  bool newBest_ = false;
  int multiplier_ = 0;
  int loadedStage_ = 0;
  int scoredLevel_ = 0;  // the level the last scored race was on
  bool noRaceAfterThis_ = false;
};
