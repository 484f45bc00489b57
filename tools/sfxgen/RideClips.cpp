// The sounds of the ride itself, under Audio/Ride/: two loops that the game
// plays all race long at a level and rate that follow the racer (water under
// the ring float, wind in the air), and two one-offs (a boost pad's whoosh, the
// splash of a landing on the slide). The loops are mono and four seconds long:
// short to download, long enough that their texture does not tick.
#include <cmath>

#include "Kit.h"

namespace sfx {

namespace {

constexpr double kLoopSeconds = 4.0;

Clip LoopClip(std::string name, std::vector<double> samples) {
  Clip c{std::move(name), {std::move(samples)}, true, "Ride"};
  FinishLoop(c);
  return c;
}

// Rushing water: a low roar, a mid-band hiss that swells with the water's
// surges, and bubbles that pop up through it, all wrapping round the loop.
Clip Water() {
  Rng rng(77);
  const size_t n = static_cast<size_t>(std::lround(kLoopSeconds * kRate));
  const auto roar = LoopNoise(rng, n, 420, 0.7);
  const auto hiss = LoopNoise(rng, n, 2600, 0.9);
  Track t(kLoopSeconds, true);
  for (size_t i = 0; i < n; ++i) {
    const double phase = static_cast<double>(i) / static_cast<double>(n);
    // Surges: whole cycles per loop, so the seam falls mid-surge without a step.
    const double surge = 0.75 + 0.15 * std::sin(kTwoPi * 3 * phase) + 0.1 * std::sin(kTwoPi * 7 * phase + 1.3);
    t.s[i] = 0.9 * roar[i] + 0.35 * hiss[i] * surge;
  }
  for (int b = 0; b < 70; ++b) {
    const double start = rng.Range(0, kLoopSeconds), len = rng.Range(0.02, 0.06);
    const double f = rng.Range(350, 1100);
    Render(t, {.start = start, .length = len, .f0 = f, .f1 = f * rng.Range(1.4, 2.2), .amp = rng.Range(0.04, 0.12),
               .attack = 0.004, .decay = len * 0.5, .release = 0.008});
  }
  return LoopClip("Water", std::move(t.s));
}

// Wind past the ears: band-passed noise whose centre wanders and whose level
// gusts, over a soft low rumble.
Clip Wind() {
  Rng rng(31);
  const size_t n = static_cast<size_t>(std::lround(kLoopSeconds * kRate));
  std::vector<double> noise(n), out(n);
  for (double& v : noise) v = rng.Noise();
  const auto rumble = LoopNoise(rng, n, 180, 0.7);
  Svf band;
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < n; ++i) {
      const double phase = static_cast<double>(i) / static_cast<double>(n);
      const double centre = 900 + 450 * std::sin(kTwoPi * 2 * phase) + 200 * std::sin(kTwoPi * 5 * phase + 0.7);
      out[i] = band.Band(noise[i], centre, 2.5);
    }
  for (size_t i = 0; i < n; ++i) {
    const double phase = static_cast<double>(i) / static_cast<double>(n);
    const double gust = 0.7 + 0.3 * std::sin(kTwoPi * 3 * phase + 0.4);
    out[i] = out[i] * gust + 0.6 * rumble[i];
  }
  return LoopClip("Wind", std::move(out));
}

// A boost pad: air rushing past, its band sweeping up as the racer surges,
// with a rising tone under it.
Clip Boost() {
  Track t(0.75);
  Rng rng(13);
  Noise(t, rng, 0, 0.75, 0.9, 0.12, 0.22, 2.2,
        [](double s) { return s < 0.18 ? 500 + 4500 * s / 0.18 : 5000 * std::exp(-(s - 0.18) / 0.35); }, true, 0.2);
  Noise(t, rng, 0, 0.6, 0.35, 0.08, 0.2, 0.8, [](double) { return 900.0; }, false, 0.2);
  Render(t, {.start = 0, .length = 0.55, .f0 = 220, .f1 = 660, .glide = 0.3, .amp = 0.22, .attack = 0.1,
             .decay = 0.25, .release = 0.15, .harmonics = 3, .tilt = 2});
  Clip c = Mono("Boost", std::move(t));
  c.folder = "Ride";
  return c;
}

// Touching down on the slide after a jump: a slap, a spray that falls away and a few drops.
Clip Land() {
  Track t(0.6);
  Rng rng(57);
  Render(t, {.start = 0, .length = 0.25, .f0 = 110, .f1 = 55, .glide = 0.1, .amp = 0.7, .attack = 0.002,
             .decay = 0.07, .release = 0.05});
  Noise(t, rng, 0, 0.6, 0.8, 0.002, 0.12, 0.9, [](double s) { return 700 + 6000 * std::exp(-s / 0.07); }, false,
        0.15);
  for (int i = 0; i < 8; ++i) {
    const double start = rng.Range(0.05, 0.45), f = rng.Range(700, 1600), len = rng.Range(0.02, 0.035);
    Render(t, {.start = start, .length = len, .f0 = f, .f1 = f * 1.7, .amp = 0.2 * (1 - start), .attack = 0.002,
               .decay = len * 0.5, .release = 0.006});
  }
  Clip c = Mono("Land", std::move(t));
  c.folder = "Ride";
  return c;
}

}  // namespace

std::vector<Clip> RideClips() {
  std::vector<Clip> clips;
  clips.push_back(Water());
  clips.push_back(Wind());
  clips.push_back(Boost());
  clips.push_back(Land());
  return clips;
}

}  // namespace sfx
