// When the screen surface goes to the display: soon after something was drawn, but not for
// every small redraw. Checked when drawing is noted, when the program reads the clock (busy
// loops: GetTickCount, timeGetTime; only for what it drew) and when it goes idle (waiting
// for messages, Sleep).
// The clock reads also move the window system's events into the input queue, every 8 ms at
// most, so that a program busy in a long loop still sees clicks. GUI thread only.
#pragma once

namespace tbw::present {

void OnProgramClockRead();
void OnProgramIdle();
// Presents now if anything is waiting.
void Flush();
// Everything back to its start, the count of presents included.
void Reset();
// How many times a frame was handed to the display.
int PresentCount();
// The whole screen must go out again (window shown, restored, mode changed).
void MarkAllDirty();

}  // namespace tbw::present
