#include "backend/cups/cups.h"
#include "backend/fluidsynth/synth.h"
#include "backend/headless/entries.h"
#include "backend/headless/headless.h"

namespace tbw::headless {

const backend::Driver &TheDriver() {
  static const backend::Driver driver{
      .name = "headless",
      .display = &Display(),
      .audio = &Audio(),
      .clock = &Clock(),
      .printers = &cups::ThePrinters(),
      .synth = &fluid::TheSynthesizer(),
      .privateSessions = true,
      .filesChanged = nullptr,
  };
  return driver;
}

}  // namespace tbw::headless
