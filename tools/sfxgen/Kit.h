#pragma once
// The instruments of the game's sounds: notes, noise bursts, the finishing of a
// one-off sound, and a stereo pair of tracks. Shared by every recipe.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Clips.h"
#include "Synth.h"

namespace sfx {


// A pitched note: a harmonic tone with an attack-decay envelope, an optional
// exponential glide from f0 to f1 and vibrato.
struct Note {
  double start = 0, length = 0.2;
  double f0 = 440, f1 = 0;  // f1 0: no glide
  double glide = 0;         // seconds of glide; 0: the whole note
  double amp = 0.5, attack = 0.004, decay = 0.1, release = 0.01;
  int harmonics = 1;
  double tilt = 1;
  bool odd = false;
  double vibrato = 0, vibratoRate = 5.5;
  double bell = 0;  // level of an inharmonic partial (2.76 x), for bells and chimes
};

inline void Render(Track& out, const Note& n, double gain = 1) {
  const long first = std::lround(n.start * kRate);
  const long count = std::lround(n.length * kRate);
  const double glide = n.glide > 0 ? n.glide : n.length;
  double phase = 0, bellPhase = 0;
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double f = n.f0;
    if (n.f1 > 0) f = n.f0 * std::pow(n.f1 / n.f0, std::min(1.0, t / glide));
    if (n.vibrato > 0) f *= 1 + n.vibrato * std::sin(kTwoPi * n.vibratoRate * t) * std::min(1.0, t / 0.15);
    phase += kTwoPi * f / kRate;
    bellPhase += kTwoPi * f * 2.76 / kRate;
    double v = Harmonics(phase, f, n.harmonics, n.tilt, n.odd);
    if (n.bell > 0) v += n.bell * std::sin(bellPhase) * std::exp(-t / (n.decay * 0.4));
    out.Add(first + i, gain * n.amp * v * Env(t, n.attack, n.decay, n.length, n.release));
  }
}

// Filtered noise burst: `cutoff(t)` drives a low-pass (or band-pass when q > 1).
template <class Cutoff>
void Noise(Track& out, Rng& rng, double start, double length, double amp, double attack, double decay, double q,
           Cutoff cutoff, bool band = false, double release = 0.02) {
  Svf f;
  const long first = std::lround(start * kRate);
  const long count = std::lround(length * kRate);
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double x = rng.Noise();
    const double y = band ? f.Band(x, cutoff(t), q) : f.Low(x, cutoff(t), q);
    out.Add(first + i, amp * y * Env(t, attack, decay, length, release));
  }
}

// DC blocker, edge fades and peak normalisation to -1 dBFS for one-off sounds.
inline void Finish(std::vector<double>& s) {
  const double r = 1 - kTwoPi * 20.0 / kRate;
  double x1 = 0, y1 = 0;
  for (double& v : s) {
    const double y = v - x1 + r * y1;
    x1 = v;
    y1 = y;
    v = y;
  }
  double mean = 0;
  for (double v : s) mean += v;
  mean /= static_cast<double>(s.size());
  for (double& v : s) v -= mean;
  const size_t in = kRate * 2 / 1000, out = kRate * 25 / 1000;
  for (size_t i = 0; i < in && i < s.size(); ++i) s[i] *= static_cast<double>(i) / in;
  for (size_t i = 0; i < out && i < s.size(); ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / out;
}

inline void Normalise(std::vector<std::vector<double>>& channels) {
  double peak = 0;
  for (const auto& c : channels)
    for (double v : c) peak = std::max(peak, std::fabs(v));
  const double gain = peak > 0 ? 0.891 / peak : 1;  // -1 dBFS
  for (auto& c : channels)
    for (double& v : c) v *= gain;
}

inline Clip Mono(std::string name, Track t) {
  Clip c{std::move(name), {std::move(t.s)}, false};
  Finish(c.channels[0]);
  Normalise(c.channels);
  return c;
}

struct Stereo {
  Track l, r;
  explicit Stereo(double seconds) : l(seconds, true), r(seconds, true) {}
  void Note(const sfx::Note& n, double pan) {
    const double angle = (pan + 1) * kPi / 4;
    Render(l, n, std::cos(angle) * std::sqrt(2.0));
    Render(r, n, std::sin(angle) * std::sqrt(2.0));
  }
};


/// A loop's finish: its mean removed (no fades: the end runs on into the start), normalised.
inline void FinishLoop(Clip& c) {
  for (auto& ch : c.channels) {
    double mean = 0;
    for (double v : ch) mean += v;
    mean /= static_cast<double>(ch.size());
    for (double& v : ch) v -= mean;
  }
  Normalise(c.channels);
}

/// Noise low-passed round a loop: filtered twice over so the start continues the end.
inline std::vector<double> LoopNoise(Rng& rng, size_t n, double cutoff, double q) {
  std::vector<double> noise(n), out(n);
  for (double& v : noise) v = rng.Noise();
  Svf f;
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < n; ++i) out[i] = f.Low(noise[i], cutoff, q);
  return out;
}

}  // namespace sfx

namespace sfx {
/// The ride's own sounds (RideClips.cpp): the water bed and wind loops, the boost whoosh and the landing splash.
std::vector<Clip> RideClips();
/// The race music (RaceMusic.cpp).
Clip RaceMusic();
}  // namespace sfx
