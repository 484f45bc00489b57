/*
 * Walks a TrueType file's tables and reports the first thing that would send the rasteriser
 * outside them, or an empty string when nothing is found. Run records the table directory, then
 * calls one step per group of tables. The order is fixed: the first step reads the glyph count and
 * offset format that later steps measure with. Offsets are held in 64 bits, so sums of 16- and
 * 32-bit values from the file cannot wrap around.
 */
#include "engine/ui/FontCheck.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace engine {

namespace {

// A bounded view of the file: every read is checked, and the first failure sticks.
class Bytes {
 public:
  explicit Bytes(std::string_view b) : b_(b) {}
  uint64_t Size() const { return b_.size(); }
  // Compares `n` with what is left instead of adding it to `at`, because the sum could overflow.
  bool Has(uint64_t at, uint64_t n) const { return at <= b_.size() && n <= b_.size() - at; }
  // Font files are big-endian: bytes 0x01 0x02 give 258. The casts keep bytes above 0x7F from
  // being sign-extended, and a read past the end gives 0.
  uint16_t U16(uint64_t at) const {
    if (!Has(at, 2)) return 0;
    return static_cast<uint16_t>(static_cast<uint8_t>(b_[at]) << 8 | static_cast<uint8_t>(b_[at + 1]));
  }
  int16_t S16(uint64_t at) const { return static_cast<int16_t>(U16(at)); }
  uint32_t U32(uint64_t at) const { return static_cast<uint32_t>(U16(at)) << 16 | U16(at + 2); }
  uint8_t U8(uint64_t at) const { return Has(at, 1) ? static_cast<uint8_t>(b_[at]) : 0; }

 private:
  std::string_view b_;
};

// A byte range with its offset counted from the start of the file. It also describes a piece of a
// table, such as one glyph's outline or one character map.
struct Table {
  uint64_t offset = 0, length = 0;
};

// Serves one run over one file. It holds a view of the bytes, which must outlive it.
class Checker {
 public:
  explicit Checker(std::string_view bytes) : f_(bytes) {}

  std::string Run() {
    if (!f_.Has(0, 12)) return "shorter than a font header";
    const uint32_t version = f_.U32(0);
    if (version != 0x00010000u && version != 0x74727565u) return "not a TrueType font (no TrueType header)";
    const uint16_t count = f_.U16(4);
    // The header takes 12 bytes and each record 16, so a font with 10 tables needs at least 172
    // bytes here.
    if (!f_.Has(12, uint64_t{16} * count)) return "its table directory runs past the end of the file";
    for (uint16_t i = 0; i < count; ++i) {
      const uint64_t rec = 12 + uint64_t{16} * i;
      const std::string tag = TagAt(rec);
      const Table t{f_.U32(rec + 8), f_.U32(rec + 12)};
      // Every later check measures against a table only, which is enough because each table is
      // shown here to lie within the file.
      if (!f_.Has(t.offset, t.length)) return "table '" + tag + "' runs past the end of the file";
      tables_.emplace(tag, t);  // the rasteriser takes the first of a tag
    }
    // Once these are known to exist, the steps can use tables_[...] without creating an empty
    // entry by accident.
    for (const char* needed : {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"})
      if (!tables_.count(needed)) return std::string("table '") + needed + "' is missing";
    for (auto step : {&Checker::Head, &Checker::Metrics, &Checker::Glyphs, &Checker::CharacterMap, &Checker::Kern,
                      &Checker::Positioning}) {
      std::string why = (this->*step)();
      if (!why.empty()) return why;
    }
    return "";
  }

 private:
  std::string TagAt(uint64_t rec) const {
    std::string tag;
    for (int k = 0; k < 4; ++k) tag += static_cast<char>(f_.U8(rec + k));
    return tag;
  }
  // Whether `n` bytes at `at` (relative to table `t`) lie within that table.
  static bool In(const Table& t, uint64_t at, uint64_t n) { return at <= t.length && n <= t.length - at; }

  std::string Head() {
    const Table& head = tables_["head"];
    if (!In(head, 0, 54)) return "table 'head' is too short";
    // Format 0 stores glyph offsets in 16 bits, format 1 in 32; GlyphOffset and the size check in
    // Glyphs depend on it.
    locFormat_ = f_.U16(head.offset + 50);
    if (locFormat_ > 1) return "table 'head' names an unknown glyph index format";
    // The scale from font units to pixels divides by this value.
    if (f_.U16(head.offset + 18) == 0) return "table 'head' gives zero units per em";
    const Table& maxp = tables_["maxp"];
    if (!In(maxp, 0, 6)) return "table 'maxp' is too short";
    glyphs_ = f_.U16(maxp.offset + 4);
    if (glyphs_ == 0) return "the font has no glyphs";
    return "";
  }

  std::string Metrics() {
    const Table& hhea = tables_["hhea"];
    if (!In(hhea, 0, 36)) return "table 'hhea' is too short";
    const uint64_t longMetrics = f_.U16(hhea.offset + 34);
    // Glyphs beyond the long entries share the advance of the last long one, so there must be at
    // least one.
    if (longMetrics == 0) return "table 'hhea' lists no glyph metrics";
    // Long entries take 4 bytes and the rest 2: 100 glyphs with 80 long entries need 320 + 40 =
    // 360 bytes.
    const uint64_t shortMetrics = glyphs_ > longMetrics ? glyphs_ - longMetrics : 0;
    if (!In(tables_["hmtx"], 0, 4 * longMetrics + 2 * shortMetrics)) return "table 'hmtx' is shorter than its glyphs";
    return "";
  }

  // The short format stores half the offset, so a stored 150 means byte 300. Callers may pass `g`
  // up to and including glyphs_, once 'loca' is known to hold that many entries.
  std::optional<uint64_t> GlyphOffset(uint32_t g) const {
    const Table& loca = tables_.at("loca");
    return locFormat_ == 0 ? uint64_t{f_.U16(loca.offset + 2 * uint64_t{g})} * 2 : f_.U32(loca.offset + 4 * uint64_t{g});
  }

  std::string Glyphs() {
    const Table& loca = tables_["loca"];
    // There is one entry more than there are glyphs, because a glyph ends where the next one
    // starts.
    if (!In(loca, 0, (uint64_t{glyphs_} + 1) * (locFormat_ == 0 ? 2 : 4))) return "table 'loca' is shorter than its glyphs";
    const Table& glyf = tables_["glyf"];
    // All offsets are checked before any outline is read, since a composite glyph can jump to any
    // other glyph.
    for (uint32_t g = 0; g <= glyphs_; ++g)
      if (*GlyphOffset(g) > glyf.length) return "glyph " + std::to_string(g) + " lies past the end of table 'glyf'";
    state_.assign(glyphs_, 0);
    for (uint32_t g = 0; g < glyphs_; ++g) {
      std::string why = Glyph(g, 0);
      if (!why.empty()) return "glyph " + std::to_string(g) + ": " + why;
    }
    return "";
  }

  // One glyph's outline, and those it is composed of (no cycles, bounded depth).
  std::string Glyph(uint32_t g, int depth) {
    // A part shared by many composites is walked once; afterwards its state answers.
    if (state_[g] == 2) return "";
    if (state_[g] == 1) return "it is composed of itself";
    if (depth > 16) return "its components nest too deep";
    const uint64_t start = *GlyphOffset(g), end = *GlyphOffset(g + 1);
    // The rasteriser takes only equal offsets as an empty glyph: one that ends
    // before it starts is read from its start on, with no end.
    if (start > end) return "its outline ends before it starts";
    if (start == end) {
      state_[g] = 2;  // empty: the rasteriser draws nothing
      return "";
    }
    const Table glyph{tables_["glyf"].offset + start, end - start};
    if (!In(glyph, 0, 10)) return "its header is cut off";
    const int16_t contours = f_.S16(glyph.offset);
    // Marked before its components are visited, so a chain that leads back here meets state 1 and
    // is reported as a cycle.
    state_[g] = 1;
    // A negative contour count marks a composite glyph.
    std::string why = contours >= 0 ? Simple(glyph, contours) : Composite(glyph, depth);
    state_[g] = why.empty() ? 2 : 1;
    return why;
  }

  std::string Simple(const Table& glyph, int16_t contours) {
    if (contours == 0) return "";
    const uint64_t ends = 10;
    if (!In(glyph, ends, 2 * uint64_t(contours) + 2)) return "its contour list is cut off";
    // The last contour's end is the index of the last point: contours ending at 3 and 7 mean 8
    // points.
    const uint64_t points = uint64_t{f_.U16(glyph.offset + ends + 2 * (contours - 1))} + 1;
    const uint64_t instructions = f_.U16(glyph.offset + ends + 2 * contours);
    uint64_t at = ends + 2 * contours + 2 + instructions;
    std::vector<uint8_t> flags;
    flags.reserve(points);
    while (flags.size() < points) {
      if (!In(glyph, at, 1)) return "its point flags are cut off";
      const uint8_t flag = f_.U8(glyph.offset + at++);
      uint64_t repeat = 0;
      // A flag with this bit is followed by a repeat count, so a count of 3 stands for 4 points in
      // all. Repeats beyond the last point are ignored.
      if (flag & 8) {
        if (!In(glyph, at, 1)) return "its point flags are cut off";
        repeat = f_.U8(glyph.offset + at++);
      }
      for (uint64_t r = 0; r <= repeat && flags.size() < points; ++r) flags.push_back(flag);
    }
    uint64_t coordinates = 0;
    for (uint8_t flag : flags) {
      // A coordinate takes one byte when short, none when it repeats the previous value, and two
      // otherwise. The first line sizes x and the second y: flag 0 needs 4 bytes, flag 2 + 32
      // needs 1.
      coordinates += (flag & 2) ? 1 : (flag & 16) ? 0 : 2;
      coordinates += (flag & 4) ? 1 : (flag & 32) ? 0 : 2;
    }
    if (!In(glyph, at, coordinates)) return "its point coordinates are cut off";
    return "";
  }

  std::string Composite(const Table& glyph, int depth) {
    uint64_t at = 10;
    for (bool more = true; more;) {
      if (!In(glyph, at, 4)) return "its component list is cut off";
      const uint16_t flags = f_.U16(glyph.offset + at);
      const uint16_t part = f_.U16(glyph.offset + at + 2);
      // A component is 4 bytes of flags and glyph index, then 2 or 4 bytes of arguments, then a
      // scale of 0, 2, 4 or 8 bytes. Flags 1 + 8 + 32 give 4 + 4 + 2 = 10 bytes with another
      // component after it.
      at += 4 + ((flags & 1) ? 4 : 2) + ((flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0);
      if (!In(glyph, 0, at)) return "its component list is cut off";
      // Must come before the call below, which uses `part` as an index into state_.
      if (part >= glyphs_) return "a component names a glyph the font does not have";
      std::string why = Glyph(part, depth + 1);
      if (!why.empty()) return why;
      // The loop ends even if this bit is set in each record, because `at` grows by at least 6
      // every time and soon leaves the glyph.
      more = flags & 32;
    }
    return "";
  }

  // Every character map the rasteriser may choose (Unicode ones).
  std::string CharacterMap() {
    const Table& cmap = tables_["cmap"];
    if (!In(cmap, 0, 4)) return "table 'cmap' is too short";
    const uint64_t count = f_.U16(cmap.offset + 2);
    if (!In(cmap, 4, 8 * count)) return "table 'cmap' lists more maps than it holds";
    bool usable = false;
    for (uint64_t i = 0; i < count; ++i) {
      const uint64_t rec = cmap.offset + 4 + 8 * i;
      const uint16_t platform = f_.U16(rec), encoding = f_.U16(rec + 2);
      if (!(platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))) continue;
      const uint64_t sub = f_.U32(rec + 4);
      if (!In(cmap, sub, 2)) return "a character map lies outside table 'cmap'";
      // The map's range is all that remains of 'cmap' from its start; Map measures its own counts
      // against that.
      const Table map{cmap.offset + sub, cmap.length - sub};
      std::string why = Map(map);
      if (!why.empty()) return "character map " + std::to_string(i) + ": " + why;
      usable = true;
    }
    return usable ? "" : "no Unicode character map";
  }

  std::string Map(const Table& m) {
    const auto at = [&](uint64_t o) { return f_.U16(m.offset + o); };
    switch (at(0)) {
      case 0:
        return In(m, 0, 6) && at(2) >= 6 && In(m, 0, at(2)) ? "" : "format 0 is cut off";
      case 6:
        return In(m, 0, 10) && In(m, 10, 2 * uint64_t{at(8)}) ? "" : "format 6 is cut off";
      case 4: {
        if (!In(m, 0, 14)) return "format 4 is cut off";
        const uint64_t segX2 = at(6), range = at(8), selector = at(10), shift = at(12);
        // The field holds twice the number of segments, so it must be even, and zero would leave
        // nothing to search.
        if (segX2 == 0 || segX2 % 2) return "format 4 has a bad segment count";
        // Finds the largest power of two not above the segment count. For 39 segments (segX2 = 78)
        // that is 32, so range must be 64, selector 5 and shift 14. The rasteriser's binary search
        // steps by these fields, and wrong ones could lead it out of the arrays.
        uint64_t power = 1, log = 0;
        while (power * 2 <= segX2 / 2) power *= 2, ++log;
        if (range != 2 * power || selector != log || shift != segX2 - 2 * power)
          return "format 4 has a bad search header";
        // Four arrays of segX2 bytes follow the header, with 2 spare bytes after the first. With
        // segX2 = 78 the starts begin at 94 and the offsets at 250.
        const uint64_t seg = segX2 / 2, ends = 14, starts = ends + segX2 + 2, offsets = starts + 2 * segX2;
        if (!In(m, 0, offsets + segX2)) return "format 4 is cut off";
        for (uint64_t s = 0; s < seg; ++s) {
          const uint64_t first = at(starts + 2 * s), last = at(ends + 2 * s), off = at(offsets + 2 * s);
          // With offset 0 the glyph is computed without a list, and a segment whose start exceeds
          // its end holds no character.
          if (off == 0 || first > last) continue;
          // The offset counts from its own slot in the array, not from the start of the map.
          // Characters 65 to 90 need 52 bytes there.
          if (!In(m, offsets + 2 * s + off, 2 * (last - first) + 2)) return "format 4 points past its glyph list";
        }
        return "";
      }
      case 12:
      case 13:
        // The group count has 32 bits, so the product is formed in 64.
        return In(m, 0, 16) && In(m, 16, 12 * uint64_t{f_.U32(m.offset + 12)}) ? "" : "its groups are cut off";
      default:
        return "format " + std::to_string(at(0)) + " is not supported";
    }
  }

  // The table is optional, and only its first subtable is examined. Having no subtable, or a first
  // one of another kind, passes, because the rasteriser then reads no pairs.
  std::string Kern() {
    auto it = tables_.find("kern");
    if (it == tables_.end()) return "";
    const Table& k = it->second;
    if (!In(k, 0, 4)) return "table 'kern' is too short";
    if (f_.U16(k.offset + 2) < 1) return "";
    if (!In(k, 0, 10)) return "table 'kern' is too short";
    if (f_.U16(k.offset + 8) != 1) return "";
    // Pairs take 6 bytes each after 18 bytes of headers, so 100 pairs need 618 bytes.
    if (!In(k, 0, 18) || !In(k, 18, 6 * uint64_t{f_.U16(k.offset + 10)})) return "table 'kern' is cut off";
    return "";
  }

  // The pair-kerning lookups of 'GPOS', walked the way the rasteriser reads them.
  std::string Positioning() {
    auto it = tables_.find("GPOS");
    if (it == tables_.end()) return "";
    const Table& g = it->second;
    const std::string bad = "table 'GPOS' is damaged";
    if (!In(g, 0, 4)) return bad;
    if (f_.U16(g.offset) != 1 || f_.U16(g.offset + 2) != 0) return "";  // a version the rasteriser skips
    if (!In(g, 0, 10)) return bad;
    const auto u16 = [&](uint64_t o) { return f_.U16(g.offset + o); };
    const uint64_t list = u16(8);
    if (!In(g, list, 2) || !In(g, list + 2, 2 * uint64_t{u16(list)})) return bad;
    for (uint64_t i = 0, n = u16(list); i < n; ++i) {
      // Offsets are relative to the structure that holds them: a lookup to the list, a subtable to
      // its lookup, and coverage, pair sets and classes to the subtable.
      const uint64_t lookup = list + u16(list + 2 + 2 * i);
      if (!In(g, lookup, 6)) return bad;
      if (u16(lookup) != 2) continue;
      const uint64_t subs = u16(lookup + 4);
      if (!In(g, lookup + 6, 2 * subs)) return bad;
      for (uint64_t s = 0; s < subs; ++s) {
        const uint64_t t = lookup + u16(lookup + 6 + 2 * s);
        if (!In(g, t, 4)) return bad;
        const std::optional<uint64_t> most = Coverage(g, t + u16(t + 2));
        if (!most) return bad;
        if (*most == kNoCoverage) continue;
        const uint16_t format = u16(t);
        if (format != 1 && format != 2) continue;
        if (!In(g, t, 8)) return bad;
        // Only subtables that adjust just the first glyph's advance are read, which fixes the size
        // of the records below.
        if (u16(t + 4) != 4 || u16(t + 6) != 0) continue;
        if (format == 1) {
          if (!In(g, t, 10)) return bad;
          const uint64_t sets = u16(t + 8);
          // Runs to the largest coverage index, not to the number of sets, because the rasteriser
          // reads a set's offset and pair count before it compares the index with that number. The
          // pairs themselves matter only for sets that exist.
          for (uint64_t c = 0; c <= *most; ++c) {
            if (!In(g, t + 10 + 2 * c, 2)) return bad;
            const uint64_t pairs = t + u16(t + 10 + 2 * c);
            if (!In(g, pairs, 2)) return bad;
            if (c < sets && !In(g, pairs + 2, 4 * uint64_t{u16(pairs)})) return bad;
          }
        } else {
          if (!In(g, t, 16)) return bad;
          if (!ClassDef(g, t + u16(t + 8)) || !ClassDef(g, t + u16(t + 10))) return bad;
          // One 2-byte value for each pair of classes: 10 by 12 classes take 240 bytes.
          if (!In(g, t + 16, 2 * uint64_t{u16(t + 12)} * u16(t + 14))) return bad;
        }
      }
    }
    return "";
  }

  // Cannot clash with a real index, which is at most the sum of two 16-bit values.
  static constexpr uint64_t kNoCoverage = ~uint64_t{0};
  // The largest coverage index the table can yield (kNoCoverage for none), or nullopt when cut off.
  std::optional<uint64_t> Coverage(const Table& g, uint64_t c) const {
    if (!In(g, c, 2)) return std::nullopt;
    const uint16_t format = f_.U16(g.offset + c);
    if (format != 1 && format != 2) return kNoCoverage;
    if (!In(g, c, 4)) return std::nullopt;
    const uint64_t n = f_.U16(g.offset + c + 2);
    if (!In(g, c + 4, n * (format == 1 ? 2 : 6))) return std::nullopt;
    if (n == 0) return kNoCoverage;
    // Format 1 lists single glyphs, so 5 entries give indices 0 to 4.
    if (format == 1) return n - 1;
    uint64_t most = kNoCoverage;
    for (uint64_t r = 0; r < n; ++r) {
      const uint64_t rec = g.offset + c + 4 + 6 * r;
      const uint16_t first = f_.U16(rec), last = f_.U16(rec + 2);
      if (last < first) continue;
      // A range numbers its glyphs upward from a start index: glyphs 20 to 29 starting at 5 reach
      // 14. Ranges may come in any order, so the maximum is kept.
      const uint64_t top = uint64_t{f_.U16(rec + 4)} + (last - first);
      most = most == kNoCoverage ? top : std::max(most, top);
    }
    return most;
  }

  // Format 1 holds one 2-byte class per glyph after 6 bytes, format 2 one 6-byte range record
  // after 4.
  bool ClassDef(const Table& g, uint64_t c) const {
    if (!In(g, c, 2)) return false;
    const uint16_t format = f_.U16(g.offset + c);
    if (format == 1) return In(g, c, 6) && In(g, c + 6, 2 * uint64_t{f_.U16(g.offset + c + 4)});
    if (format == 2) return In(g, c, 4) && In(g, c + 4, 6 * uint64_t{f_.U16(g.offset + c + 2)});
    return true;  // unknown formats are not read
  }

  Bytes f_;
  // By four-letter tag. Filled by Run before the steps start, and optional tables are looked up
  // with find().
  std::map<std::string, Table> tables_;
  uint16_t locFormat_ = 0;
  uint32_t glyphs_ = 0;
  std::vector<uint8_t> state_;  // per glyph: 0 unchecked, 1 being checked or bad, 2 sound
};

}  // namespace

// The returned text is a string of its own, so it stays valid after the checker and the viewed
// bytes are gone.
std::string TrueTypeProblem(std::string_view bytes) { return Checker(bytes).Run(); }

}  // namespace engine
