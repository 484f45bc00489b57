/*
 * Turns an argument list into an EngineConfig plus a map of application flags, and prints the help
 * text from the same flag tables. Parse looks each argument up in both tables, uses the spec to
 * decide whether a value belongs to it, then checks and stores that value. The first bad argument
 * ends the parse with an Error outcome and a message.
 */
#include "engine/loop/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/platform/NumberText.h"

namespace engine {

namespace {
constexpr double kFewestSecondsPerFrame = 0.001;

const std::vector<FlagSpec>& EngineFlags() {
  // An entry here only makes a flag known and listed; without its own branch in Parse it ends up
  // in extra.
  static const std::vector<FlagSpec> flags = {
      {"--headless", "", "render offscreen, no window on the display"},
      {"--no-render", "", "skip all drawing (fast simulation)"},
      {"--seed", "N", "seed the random numbers"},
      {"--fixed-dt", "S", "virtual clock: every frame lasts S seconds"},
      {"--frames", "N", "quit after N frames"},
      {"--data-dir", "DIR", "user data folder (preferences, analytics)"},
      {"--resources", "DIR", "resource store folder"},
      {"--window", "WxH", "window size in pixels"},
      {"--screenshot-dir", "DIR", "write screenshots here (F12 and at the end)"},
      {"--safe-area", "L,T,R,B", "simulate a notch: unsafe window edges in pixels"},
      {"--help", "", "show this help"},
      {"--version", "", "show the version"},
  };
  return flags;
}

// The whole text must be the number: "12x" fails, though out already holds 12 by then. A minus
// sign fails for unsigned types.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end;
}
// Plain overloads win over the template for float and double, and leave out unchanged on failure.
bool ParseNumber(const std::string& s, float& out) {
  const auto v = ParseFloat(s);
  if (v) out = *v;
  return v.has_value();
}
bool ParseNumber(const std::string& s, double& out) {
  const auto v = ParseDouble(s);
  if (v) out = *v;
  return v.has_value();
}

// "L,T,R,B": four edges in pixels, each 0 .. 4096.
bool ParseInsets(const std::string& s, SafeAreaInsets& out) {
  float edges[4];
  size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    // The last edge runs to the end of the text. For "0,44,0,0" the pieces start at 0, 2, 5 and 7.
    const size_t comma = i < 3 ? s.find(',', at) : s.size();
    if (comma == std::string::npos) return false;
    // NaN needs the isfinite test, as it passes both range comparisons.
    if (!ParseNumber(s.substr(at, comma - at), edges[i]) || !std::isfinite(edges[i]) || edges[i] < 0 ||
        edges[i] > 4096)
      return false;
    at = comma + 1;
  }
  // Written only once all four edges are valid, so a failure leaves the caller's insets as they
  // were.
  out = {edges[0], edges[1], edges[2], edges[3]};
  return true;
}
}  // namespace

std::string CommandLine::Value(const std::string& flag, const std::string& fallback) const {
  auto it = extra.find(flag);
  // A switch that was given yields its stored "", not the fallback; use Has to test for one.
  return it == extra.end() ? fallback : it->second;
}

CommandLine CommandLine::Parse(const std::vector<std::string>& args, const std::vector<FlagSpec>& appFlags) {
  CommandLine cl;
  // Settings read before the bad argument stay in the returned config, so check outcome first.
  auto fail = [&cl](std::string why) {
    cl.outcome = Outcome::Error;
    cl.error = std::move(why);
    return cl;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> inlineValue;
    // Splits at the first '=' only: "--data-dir=a=b" gives the value "a=b". An empty inline value
    // still counts as given.
    if (auto eq = flag.find('='); eq != std::string::npos && flag.rfind("--", 0) == 0) {
      inlineValue = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
    }
    const FlagSpec* spec = nullptr;
    // The search doesn't stop at a match, so for a name in both lists the application's spec is
    // used.
    for (const auto* list : {&EngineFlags(), &appFlags})
      for (const auto& f : *list)
        if (f.name == flag) spec = &f;
    if (!spec) return fail("unknown option '" + args[i] + "'");
    std::string value;
    if (!spec->value.empty()) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // Takes the next argument even if it starts with dashes, and steps past it so it isn't
        // read as a flag.
        value = args[++i];
      } else {
        return fail("option '" + flag + "' needs a value (" + spec->value + ")");
      }
    } else if (inlineValue) {
      return fail("option '" + flag + "' takes no value");
    }
    auto bad = [&] { return fail("bad value '" + value + "' for " + flag + " (expected " + spec->value + ")"); };

    // Help wins over version in either order, but parsing goes on, so a later bad flag still turns
    // the outcome into Error.
    if (flag == "--help") cl.outcome = Outcome::Help;
    else if (flag == "--version") cl.outcome = cl.outcome == Outcome::Help ? Outcome::Help : Outcome::Version;
    else if (flag == "--headless") cl.config.headless = true;
    else if (flag == "--no-render") cl.config.noRender = cl.config.stillUndrawnEffects = true;
    else if (flag == "--seed") {
      uint64_t seed = 0;
      if (!ParseNumber(value, seed)) return bad();
      // Stored as an optional, so "--seed 0" is a real seed and differs from giving none.
      cl.config.seed = seed;
    } else if (flag == "--fixed-dt") {
      // Far below a frame, a race would take millions of frames to end.
      double dt = 0;
      if (!ParseNumber(value, dt) || !std::isfinite(dt) || dt < kFewestSecondsPerFrame || dt > 1)
        return fail("bad value '" + value + "' for --fixed-dt (expected seconds per frame from " +
                    std::to_string(kFewestSecondsPerFrame).substr(0, 5) + " to 1)");
      cl.config.fixedDt = dt;
    } else if (flag == "--frames") {
      long long n = 0;
      // 0 is accepted and makes Run end before its first frame; the unlimited -1 can't be typed,
      // only left as the default.
      if (!ParseNumber(value, n) || n < 0) return bad();
      cl.config.frames = n;
    } else if (flag == "--data-dir") {
      // Refused because an empty dataDir means the platform's own folder.
      if (value.empty()) return bad();
      cl.config.dataDir = value;
    } else if (flag == "--resources") {
      if (value.empty()) return bad();
      cl.config.resourcesDir = value;
    } else if (flag == "--window") {
      const auto x = value.find('x');
      int w = 0, h = 0;
      // "540x960" splits at index 3 into 540 and 960; each side must be 64 to 8192.
      if (x == std::string::npos || !ParseNumber(value.substr(0, x), w) || !ParseNumber(value.substr(x + 1), h) ||
          w < 64 || h < 64 || w > 8192 || h > 8192)
        return bad();
      cl.config.windowWidth = w;
      cl.config.windowHeight = h;
    } else if (flag == "--safe-area") {
      if (!ParseInsets(value, cl.config.safeArea)) return bad();
    } else if (flag == "--screenshot-dir") {
      if (value.empty()) return bad();
      cl.config.screenshotDir = value;
    } else {
      // A repeated flag keeps its last value.
      cl.extra[flag] = value;
    }
  }
  return cl;
}

std::string CommandLine::Usage(const std::string& program, const std::vector<FlagSpec>& appFlags) {
  std::string out = "usage: " + program + " [options]\n\noptions:\n";
  for (const auto* list : {&appFlags, &EngineFlags()})
    for (const auto& f : *list) {
      std::string left = "  " + f.name + (f.value.empty() ? "" : " " + f.value);
      // Help texts line up at column 24; a longer left part gets two spaces instead, so the two
      // never touch.
      if (left.size() < 24) left.resize(24, ' ');
      else left += "  ";
      out += left + f.help + "\n";
    }
  return out;
}

}  // namespace engine
