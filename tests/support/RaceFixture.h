#pragma once
// The race as the game runs it, without the screens: the main camera with the
// follow camera, the game manager with its level parent and the twenty slide
// materials, the bot names and the sounds, booted through the game manager's
// own Preload on the shipped levels. Tests load levels through LoadLevel, start
// a race by setting IsGameplay as the countdown does, and play it with a finger.

#include <functional>
#include <string>

#include "GameFixture.h"
#include "ScriptedFinger.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "race/CameraMovement.h"
#include "race/LevelController.h"

namespace testsupport {

class RaceFixture : public GameFixture {
 protected:
  static constexpr engine::Vec3 kCameraStart{1.1f, 7.65f, -1.37f};

  ScriptedFinger finger;
  StepCounter* clock = nullptr;
  GameManager* gm = nullptr;
  CameraMovement* camera = nullptr;
  engine::SceneObject* levelParent = nullptr;

  void SetUp() override {
    GameFixture::SetUp();
    engine->AddInputSource(&finger);
    clock = scene().CreateObject("Clock")->AddComponent<StepCounter>();
    auto* cam = scene().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->GetTransform().SetPosition(kCameraStart);
    cam->GetTransform().SetEulerAngles({35, -8, 0});
    auto* lens = cam->AddComponent<engine::Camera>();
    camera = cam->AddComponent<CameraMovement>();
    levelParent = scene().CreateObject("Level");
    gm = scene().CreateObject("GameManager")->AddComponent<GameManager>();
    gm->cam = lens;
    gm->camMove = camera;
    gm->objectParent = &levelParent->GetTransform();
    for (int i = 1; i <= 20; ++i)
      gm->slideMat.push_back(engine::Materials::Load("Materials/Slides/Slide" + std::to_string(i)));
    scene().CreateObject("BotNames")->AddComponent<ResourceManager>()->names = {"Milo",  "Zara",  "Kenji", "Luna",
                                                                                "Oskar", "Priya", "Diego", "Freya"};
    RunFrames(1);  // the scene's first frame: the camera takes its start pose
    AudioManager* audio = AudioManager::Instance();
    engine::RoutineHandle sounds = audio->StartRoutine(audio->Preload());
    gm->StartRoutine(gm->Preload());
    RunUntil([&] { return !sounds.Running() && gm->levelController; }, 2);
    RunFrames(1);  // the level's first frame: racers and track pieces set themselves up
  }

  /// Loads saved level `level` as the screen transition does, and waits for the level's first frame.
  void Load(int level) {
    gm->SetLevel(level);
    engine::RoutineHandle load = gm->StartRoutine(gm->LoadLevel(false));
    RunUntil([&] { return !load.Running(); }, 1);
    RunFrames(1);
  }
  /// The race goes live, as at the end of the countdown.
  void Go() { gm->SetIsGameplay(true); }
  /// Frames until `done` holds or `seconds` have passed; whether it held.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      if (done()) return true;
      RunFrames(1);
    }
    return done();
  }

  LevelController& Level() { return *gm->levelController; }
  PlayerMovement& Player() { return *Level().player; }
};

}  // namespace testsupport
