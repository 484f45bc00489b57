#pragma once
// The boot's progress, handed to the page around a browser build so that one
// loading bar runs from the first downloaded byte to the main menu (the page's
// bar covers the game's loading screen until the boot is done). Does nothing
// outside the browser.

namespace engine {

/// The boot's progress so far, 0 .. 1.
void ReportBootProgress(float fraction);
/// The boot is over: the page may uncover the game.
void ReportBootDone();

}  // namespace engine
