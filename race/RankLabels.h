#pragma once
// Keeps the racers' floating rank labels readable. They show only while the
// race runs (behind the menu and the countdown the waiting pack's labels would
// pile up), fade out with distance from the camera, close to it and on knocked-off bots, and
// where two overlap on screen only one stays: the player's, else the nearer
// racer's. Opacity eases towards those targets in real time. Purely a matter of
// what is drawn: the label objects' active state (hidden at the finish line)
// and texts stay as the race rules set them.

#include <span>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Text.h"

namespace engine {
class Camera;
}
class LevelController;

class RankLabels {
 public:
  /// Fully shown up to this far in front of the camera (metres), gone from kGoneAt on.
  static constexpr float kFullUntil = 12;
  static constexpr float kGoneAt = 20;
  /// Opacity change per second: a label that gives way goes quicker than one appears.
  static constexpr float kFadeInPerSecond = 5;
  static constexpr float kFadeOutPerSecond = 12;
  /// Part of a label's box that its text covers: boxes may overlap by the rest.
  static constexpr float kInkShare = 0.75f;

  struct Label {
    engine::Vec3 world{0};  // the label's centre
    engine::Vec2 size{1};   // its box, metres
    bool player = false;
    bool out = false;  // a knocked-off racer
    float slid = 0;    // window pixels the UI moved it down to keep off the HUD (Canvas::Slid)
  };

  /// The opacity each label should have (into `targets`, same order), seen through
  /// `cam` on a view `viewHeight` pixels tall.
  static void Targets(const engine::Camera& cam, float viewHeight, std::span<const Label> labels, bool racing,
                      std::span<float> targets);

  /// Gathers the level's shown labels and eases them towards their targets. Once a frame.
  void Update(const LevelController& level);

 private:
  std::vector<Label> labels_;  // kept between frames: no allocation once the level runs
  std::vector<engine::Text*> texts_;
  std::vector<float> targets_;
};
