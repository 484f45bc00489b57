/*
 * Synthesises the interface, result and race sounds, and a looping stereo tune, from tones, noise
 * and filters. Each builder lays overlapping notes and noise bursts onto a track of fixed length
 * in seconds, sometimes filters the mix, and wraps it as a named clip. Random details come from
 * generators with fixed seeds, so the draws, and the order they are made in, are part of the
 * sound. RenderAll runs the builders and returns the clips as one list.
 */
#include "Clips.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

#include "Kit.h"
#include "Synth.h"

namespace sfx {

namespace {

// --- the user-interface sounds ---

Clip Accept() {
  // Two notes a fifth apart, 84 then 91. The second enters at 0.055 s while the first still
  // sounds, and ends at 0.235 s, just inside the track.
  Track t(0.24);
  Render(t, {.start = 0, .length = 0.16, .f0 = Midi(84), .f1 = Midi(84.4), .amp = 0.55, .attack = 0.003,
             .decay = 0.05, .harmonics = 3, .tilt = 1.6});
  Render(t, {.start = 0.055, .length = 0.18, .f0 = Midi(91), .amp = 0.65, .attack = 0.003, .decay = 0.06,
             .harmonics = 3, .tilt = 1.6});
  return Mono("Accept", std::move(t));
}

// The reverse of Accept: a fifth down, 79 to 72, with the second note sagging half a semitone.
Clip Decline() {
  Track t(0.32);
  Render(t, {.start = 0, .length = 0.14, .f0 = Midi(79), .amp = 0.6, .attack = 0.004, .decay = 0.07,
             .harmonics = 4, .tilt = 2, .odd = true});
  Render(t, {.start = 0.08, .length = 0.22, .f0 = Midi(72), .f1 = Midi(71.5), .amp = 0.6, .attack = 0.004,
             .decay = 0.08, .harmonics = 4, .tilt = 2, .odd = true});
  return Mono("Decline", std::move(t));
}

Clip Coin() {
  Track t(0.5);
  // The decay is far longer than the note, so it holds almost level until its release, then hops
  // up a fourth to 88.
  Render(t, {.start = 0, .length = 0.08, .f0 = Midi(83), .amp = 0.35, .attack = 0.002, .decay = 1, .release = 0.006,
             .harmonics = 5, .tilt = 1.3, .odd = true});
  Render(t, {.start = 0.075, .length = 0.42, .f0 = Midi(88), .amp = 0.35, .attack = 0.002, .decay = 0.12,
             .release = 0.05, .harmonics = 5, .tilt = 1.3, .odd = true});
  // The filter carries state from sample to sample, so one instance runs over the finished mix in
  // order.
  OnePole soft;
  for (double& v : t.s) v = soft.Low(v, 7000);
  return Mono("Coin", std::move(t));
}

Clip Buy() {
  Track t(0.75);
  Rng rng(11);
  // A 12 ms click of noise in front of the notes.
  Noise(t, rng, 0, 0.012, 0.5, 0.001, 0.004, 0.7, [](double) { return 5000.0; });
  const double notes[] = {88, 92, 95, 100};
  // Each note starts 0.05 s later and is 0.05 s shorter, so all four end together at 0.71 s: the
  // last starts at 0.16 and lasts 0.55.
  for (int i = 0; i < 4; ++i)
    Render(t, {.start = 0.01 + 0.05 * i, .length = 0.7 - 0.05 * i, .f0 = Midi(notes[i]), .amp = 0.3,
               .attack = 0.002, .decay = 0.16, .release = 0.1, .harmonics = 2, .tilt = 2, .bell = 0.35});
  return Mono("Buy", std::move(t));
}

// The pitch, 81, is also the lowest note of Go, so a countdown using both resolves upward; change
// them together.
Clip Ready() {
  Track t(0.28);
  Render(t, {.start = 0, .length = 0.24, .f0 = Midi(81), .amp = 0.7, .attack = 0.005, .decay = 0.5, .release = 0.04,
             .harmonics = 3, .tilt = 2});
  return Mono("Ready", std::move(t));
}

Clip Go() {
  Track t(0.7);
  // An octave with a fifth inside it: 81, 88 and 93. The first pair spells out its type because
  // the bare braces after it take theirs from it.
  for (auto [note, amp] : {std::pair{93.0, 0.5}, {88.0, 0.35}, {81.0, 0.3}})
    Render(t, {.start = 0, .length = 0.62, .f0 = Midi(note), .amp = amp, .attack = 0.005, .decay = 0.4,
               .release = 0.12, .harmonics = 3, .tilt = 2, .vibrato = 0.003, .vibratoRate = 7});
  return Mono("Go", std::move(t));
}

// --- race results ---

Clip Win() {
  // Four rising notes 0.09 s apart, then the same four held as a chord from 0.36 s, exactly where
  // a fifth step would fall. The chord ends at 1.66 s, inside the track.
  Track t(1.7);
  const double arpeggio[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    Render(t, {.start = 0.09 * i, .length = 0.26, .f0 = Midi(arpeggio[i]), .amp = 0.3, .attack = 0.01,
               .decay = 0.2, .release = 0.06, .harmonics = 8, .tilt = 1.4});
  for (double note : {72.0, 76.0, 79.0, 84.0})
    Render(t, {.start = 0.36, .length = 1.3, .f0 = Midi(note), .amp = 0.22, .attack = 0.03, .decay = 1.1,
               .release = 0.45, .harmonics = 8, .tilt = 1.4, .vibrato = 0.004});
  Rng rng(5);
  const double sparkle[] = {96, 100, 103, 105, 108};
  // The sparkles are picked from notes that suit the C major chord below, so any draw fits. The
  // last starts at 1.12 s.
  for (int i = 0; i < 9; ++i)
    Render(t, {.start = 0.4 + 0.09 * i, .length = 0.25, .f0 = Midi(sparkle[rng.Next() % 5]), .amp = 0.12,
               .attack = 0.002, .decay = 0.06, .release = 0.05, .bell = 0.3});
  return Mono("Win", std::move(t));
}

Clip Lose() {
  // Three notes falling by semitones every 0.3 s, then a longer fourth from 0.9 s that sags and
  // wobbles. The filter below relies on these same times.
  Track t(1.7);
  const double notes[] = {67, 66, 65};
  for (int i = 0; i < 3; ++i)
    Render(t, {.start = 0.3 * i, .length = 0.28, .f0 = Midi(notes[i]), .amp = 0.4, .attack = 0.02, .decay = 0.6,
               .release = 0.06, .harmonics = 10, .tilt = 1.1});
  Render(t, {.start = 0.9, .length = 0.75, .f0 = Midi(64), .f1 = Midi(63.6), .amp = 0.4, .attack = 0.02,
             .decay = 0.6, .release = 0.25, .harmonics = 10, .tilt = 1.1, .vibrato = 0.012, .vibratoRate = 6});
  // A muted-horn "wah": the filter opens and closes over each note.
  Svf wah;
  for (size_t i = 0; i < t.Size(); ++i) {
    const double time = static_cast<double>(i) / kRate;
    // Position within the current note, from 0 to 1. The first three notes repeat every 0.3 s; the
    // last one's sweep takes 0.5 s and then stays at 1.
    const double in = time < 0.9 ? std::fmod(time, 0.3) / 0.3 : std::min(1.0, (time - 0.9) / 0.5);
    // The cutoff starts at 450, peaks at 1650 half way through and returns: at 0.45 s the position
    // is 0.5, the peak. From 1.4 s on it rests at 450, so the last note fades out muffled.
    t.s[i] = wah.Low(t.s[i], 450 + 1200 * std::sin(kPi * std::min(1.0, in)), 1.6);
  }
  return Mono("Lose", std::move(t));
}

// --- the race ---

Clip Hit() {
  // A falling knock and a lower thump start together, and two noise bursts of at most 0.05 s give
  // the contact its edge.
  Track t(0.36);
  Rng rng(3);
  Render(t, {.start = 0, .length = 0.3, .f0 = 520, .f1 = 140, .glide = 0.12, .amp = 0.8, .attack = 0.001,
             .decay = 0.09, .release = 0.05, .harmonics = 2, .tilt = 2});
  Render(t, {.start = 0, .length = 0.25, .f0 = 95, .f1 = 50, .amp = 0.7, .attack = 0.001, .decay = 0.08,
             .release = 0.05});
  Noise(t, rng, 0, 0.03, 0.6, 0.0005, 0.01, 0.8, [](double) { return 2600.0; });
  Noise(t, rng, 0.002, 0.05, 0.5, 0.001, 0.015, 2.0, [](double) { return 1200.0; }, true);
  return Mono("Hit", std::move(t));
}

Clip FinishLanding() {
  Track t(0.85);
  Rng rng(7);
  Render(t, {.start = 0, .length = 0.5, .f0 = 140, .f1 = 40, .glide = 0.25, .amp = 0.9, .attack = 0.002,
             .decay = 0.18, .release = 0.1});
  Render(t, {.start = 0.03, .length = 0.18, .f0 = 250, .f1 = 900, .glide = 0.06, .amp = 0.35, .attack = 0.002,
             .decay = 0.05, .release = 0.05});
  // The filter frequency drops from 4000 towards 600 as s grows, and is near 1850 at 0.12, so the
  // splash opens bright and darkens.
  Noise(t, rng, 0.02, 0.8, 0.5, 0.004, 0.2, 0.8, [](double s) { return 600 + 3400 * std::exp(-s / 0.12); });
  return Mono("Finish_Landing", std::move(t));
}

Clip WaterSplash() {
  Track t(1.0);
  Rng rng(21);
  Noise(t, rng, 0, 1.0, 0.8, 0.005, 0.25, 0.9, [](double s) { return 500 + 7000 * std::exp(-s / 0.12); },
        false, 0.2);
  Noise(t, rng, 0, 0.4, 0.35, 0.003, 0.08, 1.5, [](double) { return 2500.0; }, true);
  // Bubbles: short chirps, each rising to 1.8 times its starting pitch. Later ones are quieter,
  // from 0.23 at 0.08 s down to 0.075 at 0.7 s.
  for (int i = 0; i < 14; ++i) {
    // The noise above uses the same generator, so adding or moving a draw changes every bubble
    // after it.
    const double start = rng.Range(0.08, 0.7);
    const double f = rng.Range(500, 1400);
    const double len = rng.Range(0.025, 0.045);
    Render(t, {.start = start, .length = len, .f0 = f, .f1 = f * 1.8, .amp = 0.25 * (1 - start),
               .attack = 0.003, .decay = len * 0.5, .release = 0.008});
  }
  return Mono("WaterSplash", std::move(t));
}

Clip FinishCheer() {
  const double length = 2.4;
  Track t(length);
  Rng rng(99);
  // A crowd: voiced "yeah!" calls, each a buzz through two formants with a
  // rising-then-falling pitch, plus breath, whistles and claps.
  for (int v = 0; v < 28; ++v) {
    // A voice ends at 2.3 s at the latest, within the 2.4 s track.
    const double start = rng.Range(0, 0.3), dur = rng.Range(1.2, 2.0);
    const double pitch = rng.Range(150, 330), f1 = rng.Range(550, 900), f2 = rng.Range(1200, 2600);
    const double amp = rng.Range(0.5, 1.0), edge = rng.Range(0.1, 0.3);
    // Filters and phase are made anew for each voice; sharing them would let one voice ring on
    // into the next.
    Svf a, b;
    double phase = 0;
    const long first = std::lround(start * kRate), n = std::lround(dur * kRate);
    for (long i = 0; i < n; ++i) {
      const double s = static_cast<double>(i) / kRate;
      // Pitch climbs by a quarter in the first 0.2 s, then slides down from there; both branches
      // give 1.25 where they meet, so there is no jump.
      const double contour = s < 0.2 ? 1 + 0.25 * s / 0.2 : 1.25 - 0.35 * (s - 0.2) / dur;
      // A one per cent wobble five times a second, offset by v so the voices do not waver in step.
      const double f = pitch * contour * (1 + 0.01 * std::sin(kTwoPi * 5 * s + v));
      // The phase is summed sample by sample because f keeps changing; computing it as f times s
      // would distort the pitch.
      phase += kTwoPi * f / kRate;
      const double buzz = Harmonics(phase, f, 16, 1.0);
      const double y = a.Band(buzz, f1, 5) + 0.7 * b.Band(buzz, f2, 6);
      // With 28 voices overlapping, the factor 0.04 keeps their summed weight near 1.
      t.Add(first + i, 0.04 * amp * y * Window(s, dur, edge));
    }
  }
  Noise(t, rng, 0, length, 0.5, 0.15, 1.2, 0.7, [](double) { return 1500.0; }, true, 0.5);
  for (double start : {0.3, 0.95})
    Render(t, {.start = start, .length = 0.5, .f0 = rng.Range(2200, 2600), .f1 = 3000, .glide = 0.15, .amp = 0.12,
               .attack = 0.02, .decay = 0.4, .release = 0.15, .vibrato = 0.01, .vibratoRate = 9});
  for (int c = 0; c < 40; ++c)
    Noise(t, rng, rng.Range(0.1, 2.1), 0.03, 0.45, 0.0005, 0.008, 1.5, [](double) { return 1800.0; }, true, 0.01);
  // One envelope over the whole mix, so voices, breath, whistles and claps fade as a single crowd.
  for (size_t i = 0; i < t.Size(); ++i) t.s[i] *= Window(static_cast<double>(i) / kRate, length, 0.5);
  return Mono("Finish_Cheer", std::move(t));
}

// --- the music: a bright, bouncy loop of sixteen bars over flowing water ---
// Four sections of four bars, so the 32 s loop does not grate: the hook (A), a
// second tune over other chords (B), the hook again with a counter-line (A'),
// and a lighter break whose last bar rolls back into the hook.

enum Section { kHook, kTune, kHookAgain, kBreak };

// A melody note: start and length in beats from the section's start, MIDI note.
struct Tune {
  // The note number sits between the two times: {1.5, 81, 0.5} starts at beat 1.5, plays note 81
  // and lasts half a beat. Each tune below fills its section's 16 beats.
  double beat, note, beats;
};

const Tune kHookTune[] = {{0, 76, 1},  {1, 79, 0.5},  {1.5, 81, 0.5},  {2, 79, 1},   {3, 76, 1},
                          {4, 74, 1},  {5, 79, 1},    {6, 81, 0.5},    {6.5, 79, 0.5}, {7, 74, 1},
                          {8, 76, 1},  {9, 79, 0.5},  {9.5, 81, 0.5},  {10, 84, 1},  {11, 81, 1},
                          {12, 79, 1}, {13, 77, 0.5}, {13.5, 76, 0.5}, {14, 74, 1},  {15, 72, 1}};
const Tune kSecondTune[] = {{0, 72, 1},  {1, 76, 1},    {2, 79, 1.5},  {3.5, 77, 0.5}, {4, 77, 1},
                            {5, 76, 0.5}, {5.5, 74, 0.5}, {6, 72, 2},    {8, 76, 1},     {9, 79, 1},
                            {10, 84, 1.5}, {11.5, 83, 0.5}, {12, 79, 1}, {13, 81, 0.5},  {13.5, 79, 0.5},
                            {14, 74, 2}};
// Under the hook's return: a third or a sixth below, sustained.
const Tune kCounterLine[] = {{0, 72, 2}, {2, 71, 2}, {4, 72, 2}, {6, 69, 2},
                             {8, 69, 2}, {10, 72, 2}, {12, 69, 2}, {14, 67, 2}};
// The last bar spells out a G chord, 74, 79, 83 and 86, matching the bass root of bar 15 and
// leading back to C.
const Tune kBreakTune[] = {{0, 81, 2},  {2, 77, 2},  {4, 79, 2},  {6, 74, 2},  {8, 76, 2},
                           {10, 72, 2}, {12, 74, 1}, {13, 79, 1}, {14, 83, 1}, {15, 86, 1}};

// Lays down bass, chords and drums bar by bar, then the melodies section by section, then water
// over the full length. The loop is finished last, once all layers are in.
Clip WaterStream() {
  constexpr double beat = 0.5;  // 120 beats a minute: 22050 samples, so the loop closes on a sample
  constexpr int bars = 16;
  Stereo m(bars * 4 * beat);
  Rng rng(2024);
  // C G Am F | Am F C G | C G Am F | F G Am G (the last G leads back to C).
  const double roots[bars] = {48, 43, 45, 41, 45, 41, 48, 43, 48, 43, 45, 41, 41, 43, 45, 43};
  // Semitones from root to third: 4 for a major chord, 3 for a minor one. Each entry belongs to
  // the root above it, so edit both arrays together.
  const double thirds[bars] = {4, 4, 3, 4, 3, 4, 4, 4, 4, 4, 3, 4, 4, 4, 3, 4};
  for (int bar = 0; bar < bars; ++bar) {
    // Four bars to a section, so the enumerators must stay in playing order.
    const auto section = static_cast<Section>(bar / 4);
    const double t0 = bar * 4 * beat, root = roots[bar];
    // True for bars 12 to 14 only. Bar 15 is still in the break but brings back the moving bass,
    // claps and shaker.
    const bool light = section == kBreak && bar < 15;
    // Bass: bouncing on the groove, long notes in the break.
    if (light) {
      m.Note({.start = t0, .length = 1.9, .f0 = Midi(root), .amp = 0.38, .attack = 0.02, .decay = 0.9,
              .release = 0.3, .harmonics = 3, .tilt = 2},
             0);
    } else {
      const bool walk = section == kTune || section == kHookAgain;
      // The second bass note falls on beat 1 an octave up in the walking sections, and otherwise
      // on beat 1.5 at the root. The rest of the groove, a fifth and then an octave, is shared.
      const double at1 = walk ? 1.0 : 1.5, step1 = walk ? 12.0 : 0.0;
      for (auto [at, step] : {std::pair{0.0, 0.0}, {at1, step1}, {2.0, 7.0}, {3.0, 12.0}})
        m.Note({.start = t0 + at * beat, .length = 0.42, .f0 = Midi(root + step), .amp = 0.42, .attack = 0.006,
                .decay = 0.18, .release = 0.08, .harmonics = 3, .tilt = 2},
               0);
    }
    // The arpeggio: up and down in the hook, rolling in the tune, sparse in the break.
    const double chord[4] = {root + 24, root + 24 + thirds[bar], root + 31, root + 36};
    const int hookPattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    const int tunePattern[8] = {0, 2, 1, 3, 0, 2, 3, 2};
    const int* pattern = section == kTune || section == kHookAgain ? tunePattern : hookPattern;
    for (int e = 0; e < 8; ++e) {
      // The break keeps every other eighth, so from the hook pattern it plays the root once and
      // then the fifth three times.
      if (light && e % 2) continue;
      m.Note({.start = t0 + e * beat / 2, .length = light ? 0.6 : 0.3, .f0 = Midi(chord[pattern[e]]),
              .amp = light ? 0.2 : 0.16, .attack = 0.002, .decay = light ? 0.25 : 0.11, .release = 0.08,
              .harmonics = 2, .tilt = 2.5, .bell = light ? 0.35 : 0.2},
             e % 2 ? 0.45 : -0.45);
    }
    // A soft pad holds the chord through the break.
    if (section == kBreak)
      for (int k = 0; k < 3; ++k)
        m.Note({.start = t0, .length = 2.1, .f0 = Midi(chord[k] - 12), .amp = 0.07, .attack = 0.4, .decay = 3,
                .release = 0.5, .harmonics = 4, .tilt = 1.6, .vibrato = 0.003},
               k - 1.0);
    // Drums: a soft kick on one and three, a clap on two and four, shaker eighths;
    // the break keeps only the kick on one until its last bar, which rolls in.
    const bool fill = bar == 15;
    // The fill crowds extra kicks into its second half; the claps below do the same on beat 3.
    for (double at : fill ? std::vector<double>{0, 1, 2, 2.5, 3, 3.5} : light ? std::vector<double>{0}
                                                                         : std::vector<double>{0, 2})
      m.Note({.start = t0 + at * beat, .length = 0.3, .f0 = 120, .f1 = 45, .glide = 0.08, .amp = 0.55,
              .attack = 0.002, .decay = 0.12, .release = 0.08},
             0);
    if (!light) {
      for (double at : fill ? std::vector<double>{1, 3, 3.25, 3.5, 3.75} : std::vector<double>{1, 3}) {
        // Each side gets its own noise and a slightly different frequency, so the clap sounds wide
        // rather than centred.
        Noise(m.l, rng, t0 + at * beat, 0.18, 0.3, 0.001, 0.05, 0.9, [](double) { return 1800.0; }, true, 0.05);
        Noise(m.r, rng, t0 + at * beat, 0.18, 0.3, 0.001, 0.05, 0.9, [](double) { return 1900.0; }, true, 0.05);
      }
      for (int e = 0; e < 8; ++e) {
        // Shaker eighths alternate between the sides, the offbeat ones louder.
        Track& side = e % 2 ? m.r : m.l;
        // The tune opens the offbeat shaker a little longer.
        const double len = section == kTune && e % 2 ? 0.12 : 0.06;
        Noise(side, rng, t0 + e * beat / 2, len, e % 2 ? 0.45 : 0.28, 0.001, len * 0.3, 1.2,
              [](double) { return 7500.0; }, true, 0.02);
      }
    }
  }
  // The melodies, each with an echo three eighths later on the other side.
  auto play = [&](const Tune* tune, size_t count, int section, double amp, int harmonics, double bell, double pan,
                  double transpose = 0) {
    // A section lasts 16 beats, or 8 s, so kHookAgain starts at 16 s.
    const double s0 = section * 16 * beat;
    for (size_t i = 0; i < count; ++i) {
      const Tune& n = tune[i];
      // The delay is in beats, so 0.75 means 0.375 s. The echo has 35 per cent of the level; a
      // tune panned to 0.2 is echoed at -0.5.
      for (auto [delay, level, side] : {std::tuple{0.0, amp, pan}, {0.75, amp * 0.35, -pan - 0.3}})
        m.Note({.start = s0 + (n.beat + delay) * beat, .length = n.beats * beat + 0.3, .f0 = Midi(n.note + transpose),
                .amp = level, .attack = 0.004, .decay = 0.3, .release = 0.12, .harmonics = harmonics, .tilt = 2.2,
                .vibrato = 0.002, .bell = bell},
               side);
    }
  };
  play(kHookTune, std::size(kHookTune), kHook, 0.26, 3, 0.15, 0.2);
  play(kSecondTune, std::size(kSecondTune), kTune, 0.24, 4, 0.1, -0.15);
  play(kHookTune, std::size(kHookTune), kHookAgain, 0.16, 2, 0.35, 0.3, 12);  // up an octave, bell-like
  // Shares its section with the hook above and stays quieter, so the tune leads.
  play(kCounterLine, std::size(kCounterLine), kHookAgain, 0.1, 5, 0, -0.4);
  play(kBreakTune, std::size(kBreakTune), kBreak, 0.2, 2, 0.45, 0.1);
  // Flowing water: low-passed noise, filtered round the loop twice so its
  // start continues its end, swelling twice per section.
  for (Track* side : {&m.l, &m.r}) {
    const size_t n = side->Size();
    // The noise is stored because both passes must filter the same samples: the first only settles
    // the filter, the second is mixed in.
    std::vector<double> noise(n);
    for (double& v : noise) v = rng.Noise();
    Svf f;
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < n; ++i) {
        const double y = f.Low(noise[i], 900, 0.6);
        if (pass == 1) {
          // Eight whole cycles over the loop, one every two bars, so the level meets itself at the
          // seam. It moves between 0.6 and 1.
          const double swell = 0.8 + 0.2 * std::sin(kTwoPi * 8 * static_cast<double>(i) / n);
          side->s[i] += 0.22 * y * swell;
        }
      }
  }
  // The sample buffers are moved out of m, so nothing may be mixed into it after this.
  Clip c{"WaterStream", {std::move(m.l.s), std::move(m.r.s)}, true};
  FinishLoop(c);
  return c;
}

}  // namespace

// The builders above each seed their own generator, so reordering these calls changes the list but
// not the sound of their clips.
std::vector<Clip> RenderAll() {
  std::vector<Clip> clips;
  clips.push_back(Accept());
  clips.push_back(Buy());
  clips.push_back(Coin());
  clips.push_back(Decline());
  clips.push_back(Win());
  clips.push_back(Lose());
  clips.push_back(Ready());
  clips.push_back(Go());
  clips.push_back(FinishLanding());
  clips.push_back(FinishCheer());
  clips.push_back(WaterSplash());
  clips.push_back(Hit());
  clips.push_back(WaterStream());
  clips.push_back(RaceMusic());
  // The returned list lives until the loop ends, so its clips can be moved out instead of copying
  // their samples.
  for (Clip& c : RideClips()) clips.push_back(std::move(c));
  return clips;
}

}  // namespace sfx
