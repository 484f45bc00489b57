// Templates: whatever parses must also instantiate and be destroyed cleanly,
// and the templates' own JSON reader must agree with the JSON library's parser.
#include "FuzzEngine.h"
#include "engine/platform/Json.h"
#include "engine/platform/JsonReader.h"
#include "engine/resources/Template.h"
#include "engine/scene/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Engine& eng = fuzz::SharedEngine();
  const std::string text = fuzz::Text(data, size);
  const engine::Json expected = engine::Json::parse(text, nullptr, /*allow_exceptions=*/false);
  engine::Json read;
  if (engine::ReadJson(text, read) != !expected.is_discarded()) std::abort();
  if (!expected.is_discarded() && (read != expected || read.dump() != expected.dump())) std::abort();
  std::string error;
  auto t = engine::Template::Parse(text, "Fuzz.json", error);
  if (!t) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (engine::SceneObject* o = t->Instantiate(eng.GetScene())) eng.GetScene().Destroy(o);
  eng.RunFrame();
  return 0;
}
