#include "backend/headless/entries.h"
#include "backend/headless/headless.h"

namespace tbw::headless {

const backend::Driver &TheDriver() {
  static const backend::Driver driver{"headless", &Display(), &Audio(), &Clock(), nullptr, true};
  return driver;
}

}  // namespace tbw::headless
