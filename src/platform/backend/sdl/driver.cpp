#include "backend/cups/cups.h"
#include "backend/sdl/sdl.h"

namespace tbw::sdl {

const backend::Driver &TheDriver() {
  static const backend::Driver driver{"sdl",    &Display(),           &Audio(),
                                      &Clock(), &cups::ThePrinters(), false};
  return driver;
}

}  // namespace tbw::sdl
