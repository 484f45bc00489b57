// levelgen: writes the race content into the resource store.
//   levelgen [--out DIR] [--check]
// Stages (Prefabs/Stages/Stage1..50), racer skins (Prefabs/Racers/), the 20
// slide materials and the other race materials. The same seed always writes
// the same bytes; --check compares with what is in DIR instead of writing and
// fails on any difference, so CI proves the committed content is ours. Either
// way the content's rules are checked (slides that stand out from the racers
// and the sky, a start grid with no two racers level, pads that cover every
// throw) and a broken one fails.

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/common/ContentFiles.h"
#include "tools/levelgen/Content.h"
#include "tools/levelgen/Rules.h"

namespace {

// The sky the game's scene draws behind the slides: its gradient and its fog.
std::vector<std::string> Backdrop(const std::string& resources) {
  std::ifstream in(resources + "/Scenes/Main.json");
  std::stringstream text;
  text << in.rdbuf();
  const engine::Json scene = engine::Json::parse(text.str(), nullptr, false);
  std::vector<std::string> colours;
  auto visit = [&](const engine::Json& object, auto& self) -> void {
    for (const engine::Json& c : object.value("components", engine::Json::array()))
      for (const char* key : {"skyTop", "skyBottom", "fogColor"})
        if (c.contains(key) && c[key].is_string()) colours.push_back(c[key]);
    for (const engine::Json& child : object.value("children", engine::Json::array())) self(child, self);
  };
  if (scene.is_object()) visit(scene, visit);
  if (colours.empty()) {
    std::fprintf(stderr, "levelgen: no sky colours in %s/Scenes/Main.json; checking against the usual sky\n", resources.c_str());
    colours.assign(levelgen::kSky.begin(), levelgen::kSky.end());
  }
  return colours;
}

}  // namespace

int main(int argc, char** argv) {
  const auto files = levelgen::AllContent();
  const int status = content::WriteOrCheck("levelgen", argc, argv, files);
  if (status != 0) return status;
  std::string out = "resources";
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--out") out = argv[i + 1];
  const auto problems = levelgen::CheckContent(files, Backdrop(out));
  for (const std::string& p : problems) std::fprintf(stderr, "levelgen: %s\n", p.c_str());
  return problems.empty() ? 0 : 1;
}
