// The table of backends and the one choice between them.
#include "backend/driver.h"

#include <chrono>
#include <cstring>

#include "backend/headless/headless.h"
#include "backend/sdl/sdl.h"
#include "core/env.h"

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

// TB_HEADLESS: the tests' backend. The only place that asks.
bool IsHeadless() { return EnvFlag("TB_HEADLESS"); }

const Driver &Choose() {
  const char *wanted = IsHeadless() ? "headless" : "sdl";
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
