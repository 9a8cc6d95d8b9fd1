// The desktop's audio output through SDL (PipeWire, PulseAudio or ALSA, whatever it has): one
// device for the process, summing its sources on SDL's audio thread. Finding and opening the
// device can take a while, so it happens on a thread of its own, started by the first Open or
// soon after the first frame is on the screen (FirstFrameShown), whichever comes first; the
// output runs at a fixed rate that SDL converts to the device's.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "backend/sdl/quiet_alsa.h"
#include "backend/sdl/sdl.h"

namespace tbw::sdl {

namespace {

constexpr int kRate = 48000, kChannels = 2;

class SdlAudio final : public backend::Audio {
 public:
  int Open(const char *streamName) override {
    Start(streamName);
    return kRate;
  }

  void AddSource(backend::AudioSource *source) override {
    if (!source) return;
    SDL_AudioDeviceID device;
    {
      std::lock_guard<std::mutex> lk(mutex_);
      sources_.push_back(source);
      device = device_;
    }
    // Not under mutex_: SDL holds the device's lock while the callback takes mutex_.
    if (device) SDL_PauseAudioDevice(device, 0);
  }

  bool RecordsCalls() override { return false; }

  void FirstFrameShown() override { Start("Sound effects"); }

  void Start(const char *streamName) {
    std::call_once(started_, [&] {
      SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, streamName);
      // An SDL thread, so that SDL frees what it keeps per thread when it ends.
      SDL_Thread *t = SDL_CreateThread(OpenThread, "audio open", this);
      if (t) {
        SDL_DetachThread(t);
      } else {
        OpenDevice();
      }
    });
  }

 private:
  static int SDLCALL OpenThread(void *self) {
    static_cast<SdlAudio *>(self)->OpenDevice();
    return 0;
  }

  static void SDLCALL Callback(void *userdata, Uint8 *stream, int len) {
    auto *self = static_cast<SdlAudio *>(userdata);
    auto *out = reinterpret_cast<float *>(stream);
    const int frames = len / static_cast<int>(sizeof(float) * kChannels);
    std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
    std::lock_guard<std::mutex> lk(self->mutex_);
    for (backend::AudioSource *s : self->sources_) s->MixInto(out, frames, kChannels);
  }

  // Without a device the sources are never pulled and everything stays silent.
  void OpenDevice() {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want, have;
    std::memset(&want, 0, sizeof want);
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 512;  // about 10 ms: a fill's sound starts with the click
    want.callback = Callback;
    want.userdata = this;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    bool start;
    {
      std::lock_guard<std::mutex> lk(mutex_);
      device_ = device;
      start = !sources_.empty();
    }
    if (start) SDL_PauseAudioDevice(device, 0);
  }

  std::once_flag started_;
  std::mutex mutex_;  // the sources and the device, between the threads
  SDL_AudioDeviceID device_ = 0;
  std::vector<backend::AudioSource *> sources_;
};

SdlAudio &TheSdlAudio() {
  static SdlAudio *audio = new SdlAudio;  // never destroyed: the audio thread outlives exit
  return *audio;
}

}  // namespace

backend::Audio &Audio() { return TheSdlAudio(); }

}  // namespace tbw::sdl
