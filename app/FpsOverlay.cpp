/*
 * Looks up the scene's ScreenOptimizer, instantiates the overlay template and binds its text
 * labels to the optimizer by object name.
 */
#include "app/FpsOverlay.h"

#include <string>

#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "services/ScreenOptimizer.h"

bool ShowFpsOverlay(engine::Scene& scene) {
  auto* optimizer = scene.FindObjectOfType<ScreenOptimizer>(true);
  auto overlay = engine::Resources::LoadTemplate("Prefabs/UI/Debug/FpsOverlay");
  // Both are checked before instantiating, so a failure adds no objects to the scene.
  if (!optimizer || !overlay) {
    engine::Log::Warning("--fps: no ScreenOptimizer in the scene or no overlay template; nothing shown");
    return false;
  }
  engine::SceneObject* root = overlay->Instantiate(scene);
  for (engine::Text* label : root->GetComponentsInChildren<engine::Text>(true)) {
    const std::string& name = label->GetObject().name;
    // Labels are matched by exact name; if the template lacks one, that optimizer field keeps its
    // previous value.
    if (name == "FpsText") optimizer->fpsText = label;
    if (name == "AvgFpsText") optimizer->avgFpsText = label;
    if (name == "Reso") optimizer->reso = label;
    if (name == "ResoAfter") optimizer->resoAfter = label;
  }
  return true;
}
