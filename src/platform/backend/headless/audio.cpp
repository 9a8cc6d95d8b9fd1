// The headless audio: no output opens, so nothing sounds; the sound calls are recorded.
#include "backend/headless/entries.h"

namespace tbw::headless {

namespace {

class HeadlessAudio final : public backend::Audio {
 public:
  int Open(const char *) override { return 0; }
  void AddSource(backend::AudioSource *) override {}
  bool RecordsCalls() override { return true; }
};

}  // namespace

backend::Audio &Audio() {
  static HeadlessAudio audio;
  return audio;
}

}  // namespace tbw::headless
