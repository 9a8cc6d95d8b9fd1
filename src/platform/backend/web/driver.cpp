#include "backend/sdl/sdl.h"
#include "backend/web/saved_folder.h"
#include "backend/web/web.h"

namespace tbw::web {

namespace {

// The browser starts sound only after a gesture: until an output is written for it, the
// program is silent.
class SilentAudio final : public backend::Audio {
 public:
  int Open(const char *) override { return 0; }
  void AddSource(backend::AudioSource *) override {}
  bool RecordsCalls() override { return false; }
};

}  // namespace

const backend::Driver &TheDriver() {
  static SilentAudio audio;
  static const backend::Driver driver{
      .name = "web",
      .display = &Display(),
      .audio = &audio,
      .clock = &sdl::Clock(),  // the same real clock as the desktop's
      .printers = nullptr,
      .synth = nullptr,
      .privateSessions = false,
      .filesChanged = FlushSavedFolder,
  };
  return driver;
}

}  // namespace tbw::web
