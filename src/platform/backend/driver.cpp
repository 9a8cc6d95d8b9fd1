// The table of backends and the one choice between them.
#include "backend/driver.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "backend/headless/headless.h"
#include "backend/sdl/sdl.h"

namespace tbw::backend {

namespace {

struct Entry {
  const char *name;
  const Driver &(*get)();
};

constexpr Entry kEntries[] = {
    {"sdl", sdl::TheDriver},
    {"headless", headless::TheDriver},
};

const Driver &Choose() {
  const char *v = std::getenv("TB_HEADLESS");
  const char *wanted = (v && *v && *v != '0') ? "headless" : "sdl";
  for (const Entry &e : kEntries)
    if (std::strcmp(e.name, wanted) == 0) return e.get();
  return kEntries[0].get();
}

}  // namespace

const Driver &Current() {
  static const Driver &driver = Choose();
  return driver;
}

uint32_t RealMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace tbw::backend
