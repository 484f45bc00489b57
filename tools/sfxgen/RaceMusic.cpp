// The race music, under Audio/BGM/: quicker and darker than the menu's loop, a
// driving A minor groove of sixteen bars at 126 beats a minute (21000 samples a
// beat, so the 30.5 s loop closes on a sample). Four sections: the riff (A), a
// climb over other chords (B), the riff an octave up with stabs (A'), and a
// break that thins to the kick and rolls back into the riff.
#include <cmath>
#include <tuple>

#include "Kit.h"

namespace sfx {

namespace {

struct Line {
  double beat, note, beats;
};

const Line kRiff[] = {{0, 69, 0.5},  {0.5, 72, 0.5}, {1.5, 76, 0.5}, {2, 74, 1},    {3.5, 72, 0.5},
                      {4, 69, 0.5},  {4.5, 72, 0.5}, {5.5, 77, 0.5}, {6, 76, 1.5},  {8, 69, 0.5},
                      {8.5, 72, 0.5}, {9.5, 76, 0.5}, {10, 79, 1},   {11, 76, 1},   {12, 77, 0.5},
                      {12.5, 76, 0.5}, {13, 74, 0.5}, {13.5, 72, 0.5}, {14, 71, 2}};
const Line kClimb[] = {{0, 74, 1.5}, {1.5, 77, 0.5}, {2, 81, 2},   {4, 76, 1.5}, {5.5, 79, 0.5}, {6, 84, 2},
                       {8, 77, 1},   {9, 81, 1},     {10, 84, 1},  {11, 86, 1},  {12, 88, 2},    {14, 83, 2}};
const Line kBreakLine[] = {{0, 81, 3}, {4, 79, 3}, {8, 76, 3}, {12, 83, 1}, {13, 84, 1}, {14, 86, 1}, {15, 88, 1}};

}  // namespace

Clip RaceMusic() {
  constexpr double beat = 60.0 / 126;
  constexpr int bars = 16;
  Stereo m(bars * 4 * beat);
  Rng rng(4711);
  // Am F C G | Dm Am F E | F C G Am | F G Em E
  const double roots[bars] = {45, 41, 48, 43, 50, 45, 41, 40, 41, 48, 43, 45, 41, 43, 40, 40};
  const double thirds[bars] = {3, 4, 4, 4, 3, 3, 4, 4, 4, 4, 4, 3, 4, 4, 3, 4};
  for (int bar = 0; bar < bars; ++bar) {
    const int section = bar / 4;
    const double t0 = bar * 4 * beat, root = roots[bar];
    const bool thin = section == 3 && bar < 15;
    // Bass: driving eighths with an octave on the off-beats; long notes in the break.
    if (thin) {
      m.Note({.start = t0, .length = 4 * beat, .f0 = Midi(root - 12), .amp = 0.4, .attack = 0.02, .decay = 1.2,
              .release = 0.3, .harmonics = 5, .tilt = 1.8, .odd = true},
             0);
    } else {
      for (int e = 0; e < 8; ++e) {
        const double step = section == 1 ? (e % 4 == 3 ? 7 : e % 2 ? 12 : 0) : (e % 2 ? 12 : 0);
        m.Note({.start = t0 + e * beat / 2, .length = beat / 2 - 0.02, .f0 = Midi(root - 12 + step), .amp = 0.36,
                .attack = 0.004, .decay = 0.12, .release = 0.04, .harmonics = 5, .tilt = 1.6, .odd = true},
               0);
      }
    }
    // Chord stabs on the off-beats, wider in the riff's return.
    const double chord[3] = {root + 24, root + 24 + thirds[bar], root + 31};
    if (!thin)
      for (double at : section == 2 ? std::vector<double>{0.5, 1.5, 2.5, 3.5, 3.75} : std::vector<double>{1.5, 3.5})
        for (int k = 0; k < 3; ++k)
          m.Note({.start = t0 + at * beat, .length = 0.16, .f0 = Midi(chord[k]), .amp = 0.1, .attack = 0.003,
                  .decay = 0.07, .release = 0.05, .harmonics = 4, .tilt = 1.5},
                 (k - 1) * 0.6);
    // A held pad under the climb and the break.
    if (section == 1 || section == 3)
      for (int k = 0; k < 3; ++k)
        m.Note({.start = t0, .length = 4 * beat + 0.1, .f0 = Midi(chord[k] - 12), .amp = 0.06, .attack = 0.3,
                .decay = 4, .release = 0.4, .harmonics = 6, .tilt = 1.4, .vibrato = 0.004},
               (k - 1) * 0.8);
    // Drums: four on the floor, claps on two and four, sixteenth hats; the break keeps the kick on one.
    const bool fill = bar == 15;
    const std::vector<double> kicks = fill      ? std::vector<double>{0, 1, 2, 2.5, 3, 3.25, 3.5, 3.75}
                                      : thin      ? std::vector<double>{0}
                                      : section == 2 ? std::vector<double>{0, 1.5, 2, 2.75}
                                                  : std::vector<double>{0, 1, 2, 3};
    for (double at : kicks)
      m.Note({.start = t0 + at * beat, .length = 0.25, .f0 = 130, .f1 = 48, .glide = 0.06, .amp = 0.6,
              .attack = 0.001, .decay = 0.1, .release = 0.06},
             0);
    if (!thin) {
      for (double at : {1.0, 3.0}) {
        Noise(m.l, rng, t0 + at * beat, 0.16, 0.32, 0.001, 0.045, 1.0, [](double) { return 2100.0; }, true, 0.04);
        Noise(m.r, rng, t0 + at * beat, 0.16, 0.32, 0.001, 0.045, 1.0, [](double) { return 2300.0; }, true, 0.04);
      }
      // The riff's return rides eighths in place of sixteenths.
      for (int s = 0; s < 16; ++s) {
        if (section == 2 && s % 2) continue;
        Track& side = s % 2 ? m.r : m.l;
        const double len = s % 4 == 2 ? 0.09 : 0.035;
        Noise(side, rng, t0 + s * beat / 4, len, s % 4 == 2 ? 0.4 : 0.2, 0.0005, len * 0.3, 1.4,
              [](double) { return 8500.0; }, true, 0.015);
      }
    }
  }
  // The lead: a square-ish voice with an echo a dotted eighth later on the other side.
  auto play = [&](const Line* line, size_t count, int section, double amp, double transpose, double pan) {
    const double s0 = section * 16 * beat;
    for (size_t i = 0; i < count; ++i) {
      const Line& n = line[i];
      for (auto [delay, level, side] : {std::tuple{0.0, amp, pan}, {0.75, amp * 0.3, -pan}})
        m.Note({.start = s0 + (n.beat + delay) * beat, .length = n.beats * beat + 0.12, .f0 = Midi(n.note + transpose),
                .amp = level, .attack = 0.005, .decay = 0.25, .release = 0.08, .harmonics = 5, .tilt = 1.3,
                .odd = true, .vibrato = 0.003},
               side);
    }
  };
  play(kRiff, std::size(kRiff), 0, 0.2, 0, 0.25);
  play(kClimb, std::size(kClimb), 1, 0.18, -12, -0.2);
  play(kRiff, std::size(kRiff), 2, 0.13, 12, 0.35);
  play(kBreakLine, std::size(kBreakLine), 3, 0.16, 0, 0.1);
  Clip c{"Race", {std::move(m.l.s), std::move(m.r.s)}, true, "BGM"};
  FinishLoop(c);
  // The lead sits off centre: each side is brought to the same peak.
  for (auto& ch : c.channels) {
    double peak = 0;
    for (double v : ch) peak = std::max(peak, std::fabs(v));
    for (double& v : ch) v *= 0.891 / peak;
  }
  return c;
}

}  // namespace sfx
