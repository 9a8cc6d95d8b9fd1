// Non-zero while a flood fill or a clear wipe runs. The main window stays disabled for that
// whole time: a repaint of the main screen dispatched from inside the animation must leave
// the window disabled (enable it only when this is 0), and the animation enables it at its end.
#pragma once

extern int bAnimating;
