// levelgen: writes the race content into the resource store.
//   levelgen [--out DIR] [--check]
// Stages (Prefabs/Stages/Stage1..50), racer skins (Prefabs/Racers/), the 20
// slide materials and the other race materials. The same seed always writes
// the same bytes; --check compares with what is in DIR instead of writing and
// fails on any difference, so CI proves the committed content is ours.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tools/levelgen/Content.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::string out = "resources";
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) out = argv[++i];
    else if (a == "--check") check = true;
    else {
      std::fprintf(stderr, "usage: levelgen [--out DIR] [--check]\n");
      return 2;
    }
  }
  const std::map<std::string, std::string> files = levelgen::AllContent();
  int differences = 0;
  for (const auto& [path, text] : files) {
    const fs::path file = fs::path(out) / path;
    if (check) {
      std::ifstream in(file, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      if (!in || ss.str() != text) {
        std::fprintf(stderr, "levelgen: %s differs from what the generator writes\n", file.string().c_str());
        ++differences;
      }
      continue;
    }
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  if (check) {
    if (differences) std::fprintf(stderr, "levelgen: %d file(s) differ; run build/release/levelgen to regenerate\n", differences);
    else std::printf("levelgen: %zu files match\n", files.size());
    return differences ? 1 : 0;
  }
  std::printf("levelgen: wrote %zu files under %s\n", files.size(), out.c_str());
  return 0;
}
