#include "backend/cups/cups.h"
#include "backend/fluidsynth/synth.h"
#include "backend/sdl/sdl.h"

namespace tbw::sdl {

const backend::Driver &TheDriver() {
  static const backend::Driver driver{
      .name = "sdl",
      .display = &Display(),
      .audio = &Audio(),
      .clock = &Clock(),
      .printers = &cups::ThePrinters(),
      .synth = &fluid::TheSynthesizer(),
      .privateSessions = false,
      .filesChanged = nullptr,
  };
  return driver;
}

}  // namespace tbw::sdl
