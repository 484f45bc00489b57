// Templates: whatever parses must also instantiate and be destroyed cleanly.
#include "FuzzEngine.h"
#include "engine/resources/Template.h"
#include "engine/scene/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Engine& eng = fuzz::SharedEngine();
  std::string error;
  auto t = engine::Template::Parse(fuzz::Text(data, size), "Fuzz.json", error);
  if (!t) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (engine::SceneObject* o = t->Instantiate(eng.GetScene())) eng.GetScene().Destroy(o);
  eng.RunFrame();
  return 0;
}
