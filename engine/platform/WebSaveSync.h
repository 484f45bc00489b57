#pragma once
// Browser builds keep the user data folder in memory, mirrored to the page's
// IndexedDB; the desktop's files are durable once renamed into place.

namespace engine {

/// Mirrors the user data folder as it is now to the browser's storage, in one
/// storage transaction (so a reload sees the old save or the new one, never a
/// mix). Calls made while a mirror is running are folded into one more after it.
/// Does nothing outside the browser.
void PersistUserData();

}  // namespace engine
