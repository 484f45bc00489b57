#pragma once
// Runs the way into and out of a race until the screens take it over: boots the
// game manager, waits out the countdown, starts the race, and after a finish
// waits for the result and reloads the level as the transition will. With a
// race budget it quits after that many races; with a report it writes one JSON
// line per finished race.

#include <cstdio>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

class RaceFlow : public engine::Component {
 public:
  int races = -1;            // quit after this many; -1 plays on
  std::string reportPath;    // "-" for stdout, "" for none
  float raceTimeout = 240;   // seconds; a race that never ends is reported and reloaded

  void Start() override;
  int RacesFinished() const { return finished_; }

 private:
  engine::Routine Flow();
  void Report(double seconds, bool finished);

  int finished_ = 0;
  int levelAtStart_ = 0;
};
