#pragma once
// Hands the game flow and the race what the screens show for them: the result
// screen after a race, the rank and knock-offs on the HUD, and whether a
// screen of the race is up (the race music plays under those).

/// Fills the screens' hooks in the game flow and the race events (idempotent).
void ConnectScreensToGame();
