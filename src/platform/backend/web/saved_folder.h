// The program's folder in the browser: /save, IndexedDB mounted and read in by the page
// (page.js) before the program starts.
#pragma once

namespace tbw::web {

// Puts in the first-run content (the six pages and the tune, /seed) that is not there yet,
// and makes the folder the current one.
void PrepareSavedFolder();
// Any thread: writes the folder through to IndexedDB soon (the page coalesces the writes).
void FlushSavedFolder();

}  // namespace tbw::web
