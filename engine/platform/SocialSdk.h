#pragma once
// Stand-in for the social SDK the phone build links: it initialises at once,
// reports app activations, and can be told to cover and uncover the game (its
// own screens), which it reports through the game-shown callback. The H key
// (debug) and tests drive the cover. While it covers the game, its screens take
// the touches and keys: the game gets none.

#include <functional>

namespace engine {

class InputState;

class SocialSdk {
 public:
  using InitCallback = std::function<void()>;
  using HideCallback = std::function<void(bool isGameShown)>;

  static bool IsInitialized();
  static void Init(InitCallback onInit, HideCallback onGameShownChanged);
  static void ActivateApp();
  static int Activations();

  /// Covers (false) or uncovers (true) the game as the SDK's own screens would.
  static void SetGameShown(bool shown);
  static bool GameShown();
  /// The input phase's first step, after the events are read: H covers or uncovers the
  /// game; while it is covered the frame's input is taken away (F12 still shoots).
  static void TakeInput(InputState& input);
  /// Test support: the next Init fails; Reset forgets everything.
  static void SimulateInitFailure(bool fail);
  static void Reset();
};

}  // namespace engine
