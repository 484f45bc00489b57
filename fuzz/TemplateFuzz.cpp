// Templates: whatever parses must also instantiate and be destroyed cleanly,
// the templates' own JSON reader must agree with the JSON library's parser, and
// a template read straight from the text must be the one its JSON value makes.
#include "FuzzEngine.h"
#include "engine/platform/Json.h"
#include "engine/platform/JsonReader.h"
#include "engine/resources/Template.h"
#include "engine/scene/Scene.h"

namespace {
bool SameNode(const engine::Template::Node& a, const engine::Template::Node& b) {
  if (a.name != b.name || a.id != b.id || a.tag != b.tag || a.layer != b.layer || a.active != b.active ||
      a.position != b.position || a.rotation != b.rotation || a.scale != b.scale ||
      a.components.size() != b.components.size() || a.children.size() != b.children.size())
    return false;
  for (size_t i = 0; i < a.components.size(); ++i) {
    const auto &ca = a.components[i], &cb = b.components[i];
    if (ca.type != cb.type || ca.enabled != cb.enabled || ca.pointer != cb.pointer || *ca.fields != *cb.fields ||
        ca.values.size() != cb.values.size())
      return false;
    for (size_t v = 0; v < ca.values.size(); ++v)
      if (ca.values[v].field != cb.values[v].field || *ca.values[v].value != *cb.values[v].value) return false;
  }
  for (size_t i = 0; i < a.children.size(); ++i)
    if (!SameNode(a.children[i], b.children[i])) return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Engine& eng = fuzz::SharedEngine();
  const std::string text = fuzz::Text(data, size);
  const engine::Json expected = engine::Json::parse(text, nullptr, /*allow_exceptions=*/false);
  engine::Json read;
  if (engine::ReadJson(text, read) != !expected.is_discarded()) std::abort();
  if (!expected.is_discarded() && (read != expected || read.dump() != expected.dump())) std::abort();
  std::string error;
  if (auto direct = engine::Template::ReadDirect(text, "Fuzz.json")) {
    if (expected.is_discarded()) std::abort();  // read straight from a text that is not JSON
    auto longWay = engine::Template::FromJson(expected, "Fuzz.json", error);
    if (!longWay || direct->ObjectCount() != longWay->ObjectCount() || !SameNode(direct->Root(), longWay->Root()))
      std::abort();
  }
  auto t = engine::Template::Parse(text, "Fuzz.json", error);
  if (!t) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (engine::SceneObject* o = t->Instantiate(eng.GetScene())) eng.GetScene().Destroy(o);
  eng.RunFrame();
  return 0;
}
