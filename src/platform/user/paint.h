// Update regions and painting.
#pragma once
#include "core/surface.h"
#include "user/window.h"

namespace tbw::user {

// Adds to the update region (window coordinates; null: the whole window), and to the
// children it covers unless the window clips its children.
void InvalidateWindow(Window *w, const IRect *rect, bool erase);
// `screenArea` was uncovered by `w` (hidden, moved or destroyed): what lies beneath repaints.
void InvalidateBeneath(Window *w, const IRect &screenArea);
void ResetScreen();

}  // namespace tbw::user
