#include "backend/sdl/sdl.h"
#include "backend/web/saved_folder.h"
#include "backend/web/web.h"

namespace tbw::web {

const backend::Driver &TheDriver() {
  static const backend::Driver driver{
      .name = "web",
      .display = &Display(),
      .audio = &Audio(),
      .clock = &sdl::Clock(),  // the same real clock as the desktop's
      .printers = nullptr,
      .synth = nullptr,
      .privateSessions = false,
      .filesChanged = FlushSavedFolder,
  };
  return driver;
}

}  // namespace tbw::web
