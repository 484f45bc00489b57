#pragma once
// Hands the game flow the race's part in it: the camera and the level at each
// load, the player and the finish line, new bot names after a scored race.

/// Fills the game flow's race hooks (idempotent).
void ConnectRaceToGameFlow();
