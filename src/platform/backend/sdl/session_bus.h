// SDL connects to the desktop's session bus when its video starts (the screen saver, input
// methods). Where the desktop names no bus, libdbus would start one itself (dbus-launch): tens
// of milliseconds at every start, and a bus daemon left behind, for nothing the program needs.
#pragma once

namespace tbw::sdl {

// While it lives, a desktop that names no session bus (neither DBUS_SESSION_BUS_ADDRESS nor
// the user's bus socket $XDG_RUNTIME_DIR/bus) has DBUS_SESSION_BUS_ADDRESS name none that
// libdbus can reach, so that it fails at once instead of starting a bus; afterwards the
// environment is as it was. Program start-up only: the environment is not thread-safe.
class NoBusAutolaunch {
 public:
  NoBusAutolaunch();
  ~NoBusAutolaunch();
  NoBusAutolaunch(const NoBusAutolaunch &) = delete;
  NoBusAutolaunch &operator=(const NoBusAutolaunch &) = delete;

 private:
  bool set_ = false;
};

// SDL_InitSubSystem(SDL_INIT_VIDEO) under a NoBusAutolaunch.
int InitVideo();

}  // namespace tbw::sdl
