/*
 * Builds the table that lets templates create components by name and set their fields. The
 * engine's modules register first, then the screens, then the game's own types, each with the
 * members a template may fill. Between them, two calls connect the race and screen code to the
 * game. BootGame runs all of this before it loads the scene.
 */
#include "app/GameRegistry.h"

#include "core/AdsManager.h"
#include "core/Chronos.h"
#include "core/GameManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioBackend.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/ui/UiSystem.h"
#include "race/CameraMovement.h"
#include "race/EnemyMovement.h"
#include "race/FinishEnvi.h"
#include "race/SpeedFeel.h"
#include "race/StageLook.h"
#include "race/FinishLine.h"
#include "race/LevelController.h"
#include "race/Multiplier.h"
#include "race/PlayerMovement.h"
#include "race/RaceHookup.h"
#include "race/ResourceManager.h"
#include "race/Slide.h"
#include "services/AudioManager.h"
#include "race/RideSound.h"
#include "services/CameraDepthTextureMode.h"
#include "services/ParticleManager.h"
#include "services/ScreenOptimizer.h"
#include "services/UIParticleSystems.h"
#include "ui/ScreenHookup.h"
#include "ui/ScreenRegistration.h"
#include "ui/UIManager.h"

void RegisterGameComponents() {
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  engine::RegisterUiComponents();
  engine::RegisterAudioComponents();
  engine::RegisterAnimationComponents();
  engine::RegisterParticleComponents();

  // The screens' types are registered by their own function, so a new screen does not belong in
  // the list below.
  RegisterScreenComponents();
  // The folders below the app call upwards only through these hooks.
  ConnectRaceToGameFlow();
  // Both connections are made before BootGame instantiates the scene, so the hooks are in place
  // when its components come to life.
  ConnectScreensToGame();

  // Bound by reference, so the entries go into the shared registry and not into a local copy.
  auto& r = engine::ComponentRegistry::Instance();
  // The string is the name templates use and the member pointer is where the value goes. A C++
  // member can be renamed freely, but changing its string breaks the templates that mention it.
  // Each Field call belongs to the Register call that opens its chain.
  r.Register<GameManager>("GameManager")
      .Field("cam", &GameManager::cam)
      .Field("camMove", &GameManager::camMove)
      .Field("objectParent", &GameManager::objectParent)
      .Field("isTesting", &GameManager::isTesting)
      .Field("testStage", &GameManager::testStage)
      .Field("height", &GameManager::height)
      .Field("slideMat", &GameManager::slideMat)
      .Field("isVideo", &GameManager::isVideo)
      .Field("optimizer", &GameManager::optimizer);
  r.Register<AdsManager>("AdsManager");
  r.Register<Chronos>("Chronos");
  r.Register<ResourceManager>("ResourceManager").Field("names", &ResourceManager::names);
  r.Register<AudioManager>("AudioManager");
  r.Register<RideSound>("RideSound");
  r.Register<ParticleManager>("ParticleManager");
  // These are the same four labels that ShowFpsOverlay assigns in code, so the overlay replaces
  // whatever a template had put in them.
  r.Register<ScreenOptimizer>("ScreenOptimizer")
      .Field("fpsText", &ScreenOptimizer::fpsText)
      .Field("avgFpsText", &ScreenOptimizer::avgFpsText)
      .Field("reso", &ScreenOptimizer::reso)
      .Field("resoAfter", &ScreenOptimizer::resoAfter);
  // The cast fixes the pointer's type to a bool member of UIParticleSystems. In C++ the address of
  // an inherited member carries the base class's type, even when it is written with the derived
  // class's name.
  r.Register<UIParticleSystems>("UIParticleSystems")
      .Field("raycastTarget", static_cast<bool UIParticleSystems::*>(&UIParticleSystems::raycastTarget))
      .Field("particleTexture", &UIParticleSystems::particleTexture)
      .Field("particleSprite", &UIParticleSystems::particleSprite)
      .Field("particleSpriteRect", &UIParticleSystems::particleSpriteRect);
  r.Register<CameraDepthTextureMode>("CameraDepthTextureMode").Field("depthTextureMode", &CameraDepthTextureMode::depthTextureMode);
  r.Register<CameraMovement>("CameraMovement").Field("offset", &CameraMovement::offset);
  // Registered by name alone: members such as player and enemies, which Autopilot reads, are not
  // listed as template fields.
  r.Register<LevelController>("LevelController");
  r.Register<FinishLine>("FinishLine");
  r.Register<Multiplier>("Multiplier").Field("multiply", &Multiplier::multiply);
  r.Register<Slide>("Slide").Field("offset", &Slide::offset).Field("slides", &Slide::slides);
  r.Register<FinishEnvi>("FinishEnvi").Field("envis", &FinishEnvi::envis);
  r.Register<SpeedFeel>("SpeedFeel");
  r.Register<StageLook>("StageLook")
      .Field("skyTop", &StageLook::skyTop)
      .Field("skyBottom", &StageLook::skyBottom)
      .Field("sunColor", &StageLook::sunColor)
      .Field("sunIntensity", &StageLook::sunIntensity);
  // Covers tuning values and references. The rb, isFly and isFinish members that Autopilot reads
  // are left out, so this list does not expose them to templates.
  r.Register<PlayerMovement>("PlayerMovement")
      .Field("anim", &PlayerMovement::anim)
      .Field("speed", &PlayerMovement::speed)
      .Field("minSpeed", &PlayerMovement::minSpeed)
      .Field("maxSpeed", &PlayerMovement::maxSpeed)
      .Field("diveSpeed", &PlayerMovement::diveSpeed)
      .Field("followed", &PlayerMovement::followed)
      .Field("followPosition", &PlayerMovement::followPosition)
      .Field("position", &PlayerMovement::position)
      .Field("layer", &PlayerMovement::layer);
  // Shares the field names speed, followPosition, position and layer with PlayerMovement, but each
  // type registers its own members, so a change to one list must be repeated in the other if both
  // are to follow.
  r.Register<EnemyMovement>("EnemyMovement")
      .Field("speed", &EnemyMovement::speed)
      .Field("positionChecker", &EnemyMovement::positionChecker)
      .Field("posOffset", &EnemyMovement::posOffset)
      .Field("skins", &EnemyMovement::skins)
      .Field("skin", &EnemyMovement::skin)
      .Field("followPosition", &EnemyMovement::followPosition)
      .Field("position", &EnemyMovement::position)
      .Field("layer", &EnemyMovement::layer);
}
