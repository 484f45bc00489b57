#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "EngineFixture.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontCheck.h"

using namespace engine;

namespace {

// Big-endian fields of a font file, for damaging one on purpose.
struct FontBytes {
  std::string b;
  uint32_t U16(size_t at) const { return uint8_t(b[at]) << 8 | uint8_t(b[at + 1]); }
  uint32_t U32(size_t at) const { return U16(at) << 16 | U16(at + 2); }
  void Put16(size_t at, uint32_t v) { b[at] = char(v >> 8), b[at + 1] = char(v); }
  void Put32(size_t at, uint32_t v) { Put16(at, v >> 16), Put16(at + 2, v & 0xffff); }
  size_t Record(const std::string& tag) const {
    for (size_t i = 0, n = U16(4); i < n; ++i)
      if (b.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
    return 0;
  }
  size_t Table(const std::string& tag) const { return U32(Record(tag) + 8); }
  size_t GlyphOffset(uint32_t g) const { return Table("glyf") + U32(Table("loca") + 4 * g); }  // long offsets
  uint32_t FirstComposite() const {
    for (uint32_t g = 0; g < U16(Table("maxp") + 4); ++g)
      if (U32(Table("loca") + 4 * g) != U32(Table("loca") + 4 * g + 4) && (U16(GlyphOffset(g)) & 0x8000)) return g;
    return 0;
  }
  size_t UnicodeMap() const {  // the format 4 map of platform 3, encoding 1
    const size_t cmap = Table("cmap");
    for (size_t i = 0, n = U16(cmap + 2); i < n; ++i) {
      const size_t rec = cmap + 4 + 8 * i;
      if (U16(rec) == 3 && U16(rec + 2) == 1) return cmap + U32(rec + 4);
    }
    return 0;
  }
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class FontDamageTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    good_.b = ReadAll(std::string(FLUME_BINARY_DIR) + "/resources/Fonts/DejaVuSans-Bold.ttf");
    ASSERT_GT(good_.b.size(), 100000u);
    ASSERT_EQ(good_.U16(good_.Table("head") + 50), 1u) << "the damage below assumes long glyph offsets";
    root_ = testsupport::FreshDir("fonts");
    std::filesystem::create_directories(root_ + "/Fonts");
    Resources::SetRoot(root_);
  }
  void TearDown() override {
    Resources::SetRoot(FLUME_RESOURCES_DIR);
    Font::ClearCache();
    EngineFixture::TearDown();
  }
  // Loads `bytes` as a font and draws with whatever Load gave back.
  std::shared_ptr<Font> LoadAndDraw(const std::string& bytes) {
    std::ofstream(root_ + "/Fonts/Broken.ttf", std::ios::binary) << bytes;
    Font::ClearCache();
    auto font = Font::Load("Fonts/Broken");
    for (uint32_t c : {uint32_t('A'), uint32_t('g'), 0xE9u, 0x4E16u, uint32_t('W')}) {
      font->GetGlyph(c, 24, 1);
      font->Kerning('A', c, 24);
    }
    font->Metrics(24);
    return font;
  }
  FontBytes good_;
  std::string root_;
};

// The rasteriser trusts every offset in the file: these crashed the game at
// start-up (or recursed without end) before the file was checked.
TEST_F(FontDamageTest, ADamagedFontGivesOneErrorAndTheDefaultFont) {
  struct Case {
    const char* what;
    std::function<void(FontBytes&)> damage;
  };
  const Case cases[] = {
      {"half the file", [](FontBytes& f) { f.b.resize(f.b.size() / 2); }},
      {"header only", [](FontBytes& f) { f.b.resize(12); }},
      {"a table past the end", [](FontBytes& f) { f.Put32(f.Record("glyf") + 8, 0x7fffff00); }},
      {"a glyph past its table", [](FontBytes& f) { f.Put32(f.Table("loca") + 4 * 36 + 4, 0x7ffffff0); }},
      {"a glyph made of itself",
       [](FontBytes& f) {
         const uint32_t g = f.FirstComposite();
         f.Put16(f.GlyphOffset(g) + 12, g);
       }},
      {"a character map's search header", [](FontBytes& f) { f.Put16(f.UnicodeMap() + 12, 0xfff0); }},
      {"no glyph metrics", [](FontBytes& f) { f.Put16(f.Table("hhea") + 34, 0); }},
      {"a kerning table cut short", [](FontBytes& f) { f.Put32(f.Record("kern") + 12, 12); }},
      {"a glyph that ends before it starts",
       [](FontBytes& f) {
         // The outlines again at the very end of the file; the glyph of 'A' then
         // starts two bytes before their end with one contour, the rest past the file.
         const uint32_t length = f.U32(f.Record("glyf") + 12);
         f.b += f.b.substr(f.Table("glyf"), length);
         f.Put32(f.Record("glyf") + 8, static_cast<uint32_t>(f.b.size() - length));
         f.Put32(f.Table("loca") + 4 * 36, length - 2);
         f.Put16(f.b.size() - 2, 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FontBytes bad = good_;
    c.damage(bad);
    EXPECT_NE(TrueTypeProblem(bad.b), "");
    LogCapture log;
    auto font = LoadAndDraw(bad.b);
    EXPECT_EQ(font->Path(), Font::kDefaultPath) << "falls back as a missing font does";
    EXPECT_TRUE(font->IsValid());
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("Fonts/Broken"));
  }
  EXPECT_EQ(TrueTypeProblem(good_.b), "") << "the font we ship passes";
}

// Damage anywhere: the check either refuses the file or drawing with it stays
// inside it (the sanitizer build tells).
TEST_F(FontDamageTest, RandomDamageIsRefusedOrHarmless) {
  std::mt19937 random(12);
  const size_t directoryEnd = 12 + 16 * good_.U16(4);
  int refused = 0;
  for (int round = 0; round < 200; ++round) {
    FontBytes bad = good_;
    // Half the rounds hit the directory and the small tables' headers, where offsets live.
    const size_t span = round % 2 ? bad.b.size() : good_.Table("glyf");
    for (int k = 0; k < 4; ++k) {
      const size_t at = round % 4 == 1 ? random() % directoryEnd : random() % span;
      bad.b[at] = char(random());
    }
    LogCapture log;
    LoadAndDraw(bad.b);
    refused += log.Count(LogLevel::Error) > 0;
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
