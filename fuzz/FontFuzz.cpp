// A font file as the game loads it: what the check accepts must bake, measure
// and kern without reading outside the file.
#include <fstream>

#include "FuzzEngine.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SharedEngine();
  const std::string bytes = fuzz::Text(data, size);
  // A refused file is never handed to the rasteriser; loading it would only
  // load the default font again.
  if (!engine::TrueTypeProblem(bytes).empty()) return 0;
  const std::string root = fuzz::ScratchDir() + "/fonts";
  std::filesystem::create_directories(root + "/Fonts");
  std::ofstream(root + "/Fonts/Fuzz.ttf", std::ios::binary) << bytes;
  engine::Resources::SetRoot(root);
  engine::Font::ClearCache();
  auto font = engine::Font::Load("Fonts/Fuzz");
  for (uint32_t c : {uint32_t('A'), uint32_t('g'), uint32_t(' '), 0xE9u, 0x4E16u, uint32_t('W'), uint32_t('1')}) {
    font->GetGlyph(c, 24, 1);
    font->Kerning('A', c, 24);
  }
  font->Metrics(24);
  engine::Resources::SetRoot(FLUME_RESOURCES_DIR);
  return 0;
}
