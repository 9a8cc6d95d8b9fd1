#include "backend/sdl/session_bus.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace tbw::sdl {

namespace {

constexpr const char *kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";

// libdbus's own second place to look: the per-user bus of a systemd session.
bool UserBusSocket() {
  const char *dir = std::getenv("XDG_RUNTIME_DIR");
  if (!dir || !*dir) return false;
  struct stat st {};
  return stat((std::string(dir) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

NoBusAutolaunch::NoBusAutolaunch() {
  if (std::getenv(kAddressVariable) || UserBusSocket()) return;
  // A transport libdbus does not know: connecting fails without trying anything.
  set_ = setenv(kAddressVariable, "disabled:", 1) == 0;
}

NoBusAutolaunch::~NoBusAutolaunch() {
  if (set_) unsetenv(kAddressVariable);
}

int InitVideo() {
  NoBusAutolaunch noBus;
  return SDL_InitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace tbw::sdl
