#pragma once
// What the race tells the screens, and the one thing it asks them. The screens
// sit above the race: their own start-up fills these in (the app wires it once,
// when it registers the game's components). An event left empty goes unheard;
// the question left empty answers no.

#include <functional>

struct RaceEvents {
  /// The player's rank (1..8) was worked out again.
  std::function<void(int rank)> rankChanged;
  /// The player knocked a bot off (the knock-off count has gone up).
  std::function<void()> knockOff;
  /// A screen of the race is up: the countdown, the race's own or a result.
  std::function<bool()> raceScreenShown;

  /// The game's one set of race events.
  static RaceEvents& Get();
};
