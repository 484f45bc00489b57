#pragma once
// Watches the game as it is played (by a person or the autopilot) for the
// command line's automation: one JSON line per finished race, a screenshot at
// every screen change and at the moments of a race worth looking at, a race
// timeout, and a budget of races after which the game quits.

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/scene/Component.h"

enum class UISTATE : int;

class RaceReport : public engine::Component {
 public:
  int races = -1;           // quit once this many races have shown their result; -1 plays on
  float raceTimeout = 240;  // seconds; a race that never ends is reported and left through Home
  /// Real seconds a screen may take to open before its shot is taken anyway.
  static constexpr double kMostSettleSeconds = 3;
  /// Seconds after the last race's end within which some screen must come up, or the run ends anyway.
  static constexpr double kMostResultSeconds = 10;

  /// True when `path` is empty, "-" or a file that can be appended to; else why not.
  static bool CanWrite(const std::string& path, std::string& error);
  /// Opens `path` for appending ("-" is standard output). False, with a message, when it cannot be written.
  bool OpenReport(const std::string& path, std::string& error);
  int RacesFinished() const { return finished_; }
  /// True once a line could not be written (a full disk): the run's report is incomplete.
  bool LinesLost() const { return linesLost_; }

  void Update() override;

 private:
  void RaceStarted();
  enum class Outcome { Scored, Abandoned, TimedOut };
  void RaceEnded(Outcome outcome);
  void Write(Outcome outcome);
  void Shot(const std::string& name) const;

  std::ofstream file_;
  bool toStdout_ = false;
  bool reporting_ = false;
  bool linesLost_ = false;
  bool racing_ = false;
  bool seenState_ = false;
  int lastState_ = -1;
  int finished_ = 0;
  int screens_ = 0;
  int levelAtStart_ = 0;
  double startedAt_ = 0;
  bool midShot_ = false, killShot_ = false, landingShot_ = false, finishShot_ = false;
  int killShotIn_ = -1, finishShotIn_ = -1, jumpShotIn_ = -1;
  double endedAt_ = -1;
  bool quitArmed_ = false;
  bool resultShown_ = false;  // a screen came up after the last race
  std::string screenShot_;    // the screen shot waiting for its screen to open
  double screenShotSince_ = 0;
};
