#pragma once
// Spaces the frame loop's frames one period apart. A frame that ends after its
// next frame was due is followed at once, and the schedule restarts from that
// late frame: a slow frame costs only its own overrun, never a whole extra
// period, and is not made up for with a burst of short frames.

namespace engine {

class FramePacer {
 public:
  /// The next frame starts at `now`: call before the first frame. Without it the
  /// first paced frame counts as started when it ended.
  void Restart(double now) { frameStart_ = now; }
  /// Seconds to wait before the next frame, given the time `now` (seconds on any
  /// steady clock) at which the current frame's work ended and the frame period;
  /// a period <= 0 means no pacing (always 0). Call once per frame.
  double WaitAfterFrame(double now, double period);

 private:
  double frameStart_ = -1;  // when the frame that just ended was due to start; < 0: none yet
};

}  // namespace engine
