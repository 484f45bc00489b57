#pragma once
// Requests to the page around the game in the browser (tools/web/page/
// flumerush-phone.js); each does nothing on the desktop.

namespace engine {

/// Holds the screen's wake lock while the page is shown (taken again each time
/// it is shown), or lets it go.
void KeepScreenAwakeInBrowser(bool on);

}  // namespace engine
