#include "backend/sdl/x11_window.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace tbw::sdl {

namespace {

// The Xlib calls, from the copy SDL loaded (the program does not link libX11 itself).
struct Xlib {
  Atom (*internAtom)(Display *, const char *, Bool) = nullptr;
  Status (*sendEvent)(Display *, ::Window, Bool, long, XEvent *) = nullptr;
  int (*flush)(Display *) = nullptr;
  ::Window (*defaultRoot)(Display *) = nullptr;
  Status (*getGeometry)(Display *, Drawable, ::Window *, int *, int *, unsigned *, unsigned *,
                        unsigned *, unsigned *) = nullptr;
  bool ok = false;

  Xlib() {
    void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    internAtom = reinterpret_cast<decltype(internAtom)>(dlsym(x11, "XInternAtom"));
    sendEvent = reinterpret_cast<decltype(sendEvent)>(dlsym(x11, "XSendEvent"));
    flush = reinterpret_cast<decltype(flush)>(dlsym(x11, "XFlush"));
    defaultRoot = reinterpret_cast<decltype(defaultRoot)>(dlsym(x11, "XDefaultRootWindow"));
    getGeometry = reinterpret_cast<decltype(getGeometry)>(dlsym(x11, "XGetGeometry"));
    ok = internAtom && sendEvent && flush && defaultRoot && getGeometry;
    dlclose(x11);  // SDL keeps its own reference
  }
};

const Xlib &X() {
  static const Xlib x;
  return x;
}

// SDL's connection and the window's X id; false when the window is not an X11 one.
bool Native(SDL_Window *window, Display **display, ::Window *xid) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!X().ok || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  *display = info.info.x11.display;
  *xid = info.info.x11.window;
  return true;
}

}  // namespace

bool X11ScreenSize(SDL_Window *window, int *w, int *h) {
  Display *display = nullptr;
  ::Window xid = 0, root = 0;
  if (!Native(window, &display, &xid)) return false;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!X().getGeometry(display, X().defaultRoot(display), &root, &x, &y, &width, &height, &border,
                       &depth))
    return false;
  *w = static_cast<int>(width);
  *h = static_cast<int>(height);
  return true;
}

void X11MarkFullscreenAbove(SDL_Window *window) {
  Display *display = nullptr;
  ::Window xid = 0;
  if (!Native(window, &display, &xid)) return;
  // The request the Extended Window Manager Hints define: a client message to the root window
  // naming the window, "add" (1) and up to two states.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = xid;
  e.xclient.message_type = X().internAtom(display, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 1;
  e.xclient.data.l[1] =
      static_cast<long>(X().internAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
  e.xclient.data.l[2] = static_cast<long>(X().internAtom(display, "_NET_WM_STATE_ABOVE", False));
  e.xclient.data.l[3] = 1;  // from an ordinary application
  X().sendEvent(display, X().defaultRoot(display), False,
                SubstructureRedirectMask | SubstructureNotifyMask, &e);
  X().flush(display);
}

}  // namespace tbw::sdl
