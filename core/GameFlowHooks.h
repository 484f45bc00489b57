#pragma once
// What the race and the screens do at the game flow's turns. The game manager
// sits below them and cannot call them: their own start-up fills these in (the
// app wires it once, when it registers the game's components). A hook left
// empty does nothing, or answers "nothing there".

#include <functional>

class GameManager;
namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

struct GameFlowHooks {
  /// The level raced is about to go: the camera goes back to its start and the level's objects go.
  std::function<void(GameManager&)> leaveLevel;
  /// A level's objects are in the scene: its controller is found, kept by the manager and set up.
  std::function<void(GameManager&, engine::SceneObject* level)> levelLoaded;
  /// The player's racer and the finish line of the level held, or nullptr between levels.
  std::function<engine::Transform*(const GameManager&)> player, finishLine;
  /// A race was scored: the bots get new names for the next one.
  std::function<void()> raceScored;
  /// The wait after a race is over: the win or the lose screen.
  std::function<void(bool win)> showResult;

  /// The game's one set of hooks.
  static GameFlowHooks& Get();
};
