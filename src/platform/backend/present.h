// When the screen surface goes to the display: soon after something was drawn, but not for
// every small redraw. Checked when drawing is noted, when the program reads the clock (busy
// loops) and when it goes idle. GUI thread only.
#pragma once

namespace tbw::present {

void OnProgramClockRead();
void OnProgramIdle();
// Presents now if anything is waiting.
void Flush();
void Reset();
// The whole screen must go out again (window shown, restored, mode changed).
void MarkAllDirty();

}  // namespace tbw::present
