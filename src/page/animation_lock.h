// Non-zero while a flood fill, a clear wipe or a print job runs. The main window stays
// disabled for that whole time: a repaint of the main screen dispatched from inside must leave
// the window disabled (enable it only when this is 0), and the operation enables it at its end.
#pragma once

extern int bAnimating;
