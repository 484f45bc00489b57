/*
 * Fills the registries, installs the services, then loads and instantiates the main scene.
 */
#include "app/GameBoot.h"

#include "app/GameContent.h"
#include "app/GameRegistry.h"
#include "engine/StandardServices.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

bool BootGame(engine::Engine& engine, engine::PlatformEvents* events) {
  // Content and component types are registered before the template loads, because templates refer
  // to them by name.
  RegisterGameContent();
  RegisterGameComponents();
  engine::InstallStandardServices(engine, events);
  auto scene = engine::Resources::LoadTemplate("Scenes/Main");
  if (!scene) {
    engine::Log::Error("The game scene Scenes/Main cannot be loaded; nothing to run");
    return false;
  }
  scene->Instantiate(engine.GetScene());
  return true;
}
