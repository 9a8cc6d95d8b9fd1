// State of the headless backend that the harness reads and sets.
#pragma once

namespace tbw::headless {

void Reset();
// Whether SetDisplayMode(800, 600, 32) succeeds (default yes).
void SetDisplayModeAllowed(bool allowed);
bool FullscreenOn();

}  // namespace tbw::headless
