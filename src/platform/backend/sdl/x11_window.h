// What SDL does not tell or do for the window on X11: the screen's present size (SDL keeps
// the size the outputs had when its video started), and the window marked full screen and
// above the others to the window manager without waiting for its answer.
#pragma once
#include <SDL.h>

namespace tbw::sdl {

// The X screen's size now, one request to the server; false when the window is not an X11
// window or the server did not answer.
bool X11ScreenSize(SDL_Window *window, int *w, int *h);

// Asks the window manager (_NET_WM_STATE) to keep the shown window full screen and above the
// others. Nothing waits for the answer; without a window manager nobody hears it.
void X11MarkFullscreenAbove(SDL_Window *window);

}  // namespace tbw::sdl
