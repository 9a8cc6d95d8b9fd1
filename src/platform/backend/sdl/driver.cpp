#include "backend/sdl/sdl.h"

namespace tbw::sdl {

const backend::Driver &TheDriver() {
  static const backend::Driver driver{"sdl", &Display(), &Audio(), &Clock(), nullptr, false};
  return driver;
}

}  // namespace tbw::sdl
