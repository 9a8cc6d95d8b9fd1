// The table of backends and the one choice between them.
#include "backend/driver.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "core/env.h"
#ifdef __EMSCRIPTEN__
#include "backend/web/web.h"
#else
#include "backend/headless/headless.h"
#include "backend/sdl/sdl.h"
#endif

namespace tbw::backend {

namespace {

struct Entry {
  const char *name;
  const Driver &(*get)();
};

// The first entry is the one a process gets unless TB_HEADLESS asks for the tests'.
constexpr Entry kEntries[] = {
#ifdef __EMSCRIPTEN__
    {"web", web::TheDriver},
#else
    {"sdl", sdl::TheDriver},
    {"headless", headless::TheDriver},
#endif
};

// No output at all: the program is silent and records nothing.
class SilentAudio final : public Audio {
 public:
  int Open(const char *) override { return 0; }
  void AddSource(AudioSource *) override {}
  bool RecordsCalls() override { return false; }
};

const Driver &Named(const char *name, const Driver &otherwise) {
  for (const Entry &e : kEntries)
    if (std::strcmp(e.name, name) == 0) return e.get();
  return otherwise;
}

}  // namespace

Driver Assemble(bool headless, const char *audio) {
  Driver d = Named(headless ? "headless" : "sdl", kEntries[0].get());
  if (audio && std::strcmp(audio, "none") == 0) {
    static SilentAudio silent;
    d.audio = &silent;
  } else if (audio && *audio) {
    d.audio = Named(audio, d).audio;
  }
  return d;
}

namespace {

// TB_HEADLESS and TB_AUDIO: the only place that asks.
Driver Choose() { return Assemble(EnvFlag("TB_HEADLESS"), std::getenv("TB_AUDIO")); }

Driver &Chosen() {
  static Driver driver = Choose();
  return driver;
}

}  // namespace

const Driver &Current() { return Chosen(); }

void UseAudioOutput(Audio *audio) { Chosen().audio = audio; }

uint32_t RealMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace tbw::backend
