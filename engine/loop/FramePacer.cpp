#include "engine/loop/FramePacer.h"

namespace engine {

double FramePacer::WaitAfterFrame(double now, double period) {
  if (period <= 0) {
    frameStart_ = -1;
    return 0;
  }
  if (frameStart_ < 0) frameStart_ = now;  // the first paced frame counts as started now
  const double due = frameStart_ + period;
  if (now >= due) {
    frameStart_ = now;
    return 0;
  }
  frameStart_ = due;
  return due - now;
}

}  // namespace engine
