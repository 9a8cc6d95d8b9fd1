#include "backend/sdl/lost_display.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstring>

namespace tbw::sdl {

namespace {

// Xlib's handler type, `int (*)(Display *)`, without its headers: SDL loads libX11 itself.
using IOErrorHandler = int (*)(void *);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);

void (*g_lost)() = nullptr;

int OnIOError(void *) {
  g_lost();
  return 0;  // not reached
}

}  // namespace

void CatchLostX11Display(void (*lost)()) {
  const char *driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  // The copy SDL opened: the handler is per process, so this one is the one that counts.
  void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;
  auto set = reinterpret_cast<SetIOErrorHandler>(dlsym(x11, "XSetIOErrorHandler"));
  if (set) {
    g_lost = lost;
    set(OnIOError);
  }
  dlclose(x11);  // SDL keeps its own reference
}

}  // namespace tbw::sdl
