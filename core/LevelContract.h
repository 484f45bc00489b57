#pragma once
// What every level template must hold before the game will race it: one
// player, seven bots, a finish line, and a multiplier on every "Finish" pad.

#include <string>

#include "engine/resources/Template.h"

namespace LevelContract {
/// Empty when the template meets the contract; otherwise what is missing.
std::string Check(const engine::Template& level);
}
