#include "backend/cups/cups.h"
#include "backend/headless/entries.h"
#include "backend/headless/headless.h"

namespace tbw::headless {

const backend::Driver &TheDriver() {
  static const backend::Driver driver{"headless", &Display(),           &Audio(),
                                      &Clock(),   &cups::ThePrinters(), true};
  return driver;
}

}  // namespace tbw::headless
