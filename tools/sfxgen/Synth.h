#pragma once
// Small synthesis kit for the game's sounds: oscillators, envelopes, filters
// and a sample buffer that can wrap around (for seamless loops). Everything is
// deterministic: same code, same bytes.

#include <cmath>
#include <cstdint>
#include <vector>

namespace sfx {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

/// Note frequency from a MIDI number (69 = A4 = 440 Hz).
inline double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed ? seed : 1) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  double Uniform() { return (Next() >> 8) * (1.0 / 16777216.0); }
  double Range(double a, double b) { return a + (b - a) * Uniform(); }
  double Noise() { return 2 * Uniform() - 1; }

 private:
  uint32_t s_;
};

/// One channel of samples; Add() wraps around the end when `wrap` is set.
struct Track {
  std::vector<double> s;
  bool wrap = false;
  explicit Track(double seconds, bool wrapAround = false)
      : s(static_cast<size_t>(std::lround(seconds * kRate)), 0.0), wrap(wrapAround) {}
  size_t Size() const { return s.size(); }
  void Add(long i, double v) {
    if (wrap) {
      const long n = static_cast<long>(s.size());
      s[static_cast<size_t>(((i % n) + n) % n)] += v;
    } else if (i >= 0 && i < static_cast<long>(s.size())) {
      s[static_cast<size_t>(i)] += v;
    }
  }
};

/// Attack-decay envelope: linear rise over `attack` s, then exponential decay
/// with time constant `decay` s; `release` s of linear fade to zero at `length`.
inline double Env(double t, double attack, double decay, double length, double release = 0.01) {
  if (t < 0 || t >= length) return 0;
  double e = attack > 0 && t < attack ? t / attack : std::exp(-(t - attack) / decay);
  if (t > length - release) e *= (length - t) / release;
  return e;
}

/// Smooth 0..1..0 window over [0, length] with `edge` s of raised-cosine ramps.
inline double Window(double t, double length, double edge) {
  if (t < 0 || t > length) return 0;
  if (t < edge) return 0.5 - 0.5 * std::cos(kPi * t / edge);
  if (t > length - edge) return 0.5 - 0.5 * std::cos(kPi * (length - t) / edge);
  return 1;
}

/// Sum of harmonics with amplitudes 1/k^tilt (odd only when `oddOnly`), kept below Nyquist.
inline double Harmonics(double phase, double freq, int count, double tilt, bool oddOnly = false) {
  double v = 0;
  for (int k = 1, used = 0; used < count; ++k) {
    if (oddOnly && k % 2 == 0) continue;
    ++used;
    if (freq * k > kRate * 0.45) break;
    v += std::sin(phase * k) / std::pow(k, tilt);
  }
  return v;
}

/// State-variable filter (Chamberlin): low, band and high outputs.
struct Svf {
  double low = 0, band = 0;
  double Band(double x, double cutoff, double q) {
    const double f = 2 * std::sin(kPi * std::fmin(cutoff, kRate * 0.16) / kRate);
    const double high = x - low - band / q;
    band += f * high;
    low += f * band;
    return band;
  }
  double Low(double x, double cutoff, double q = 0.707) {
    Band(x, cutoff, q);
    return low;
  }
};

/// One-pole low-pass.
struct OnePole {
  double y = 0;
  double Low(double x, double cutoff) {
    const double a = 1 - std::exp(-kTwoPi * cutoff / kRate);
    y += a * (x - y);
    return y;
  }
};

}  // namespace sfx
