#include "engine/StandardServices.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioBackend.h"
#include "engine/loop/Engine.h"
#include "engine/particles/ParticleBillboards.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void InstallStandardServices(Engine& engine, PlatformEvents* events) {
  // Services run their phases in the order added: UI pointer routing first (clicks
  // run in the input phase), physics, tweens and animation, audio, then drawing.
  UiSystem& ui = InstallUi(engine);
  InstallPhysics(engine);
  InstallTweens(engine);
  InstallAnimation(engine);
  InstallAudio(engine);
  InstallParticleBillboards(engine);
  if (Renderer* renderer = InstallRenderer(engine, events)) {
    UiSystem* uiSystem = &ui;
    renderer->AddOverlay([uiSystem](int width, int height) { uiSystem->Draw(width, height); });
  }
}

}  // namespace engine
