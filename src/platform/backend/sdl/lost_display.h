// The X server going away under the program (a logout that closes the display, a crash of
// the desktop). Xlib then calls its I/O error handler and ends the process with 1 as soon as
// the handler returns, which would lose the colouring.
#pragma once

namespace tbw::sdl {

// Once SDL's X11 video is up: from now on a broken connection runs `lost` (on the thread
// whose X call found it), which must not return. Does nothing under another video driver.
void CatchLostX11Display(void (*lost)());

}  // namespace tbw::sdl
