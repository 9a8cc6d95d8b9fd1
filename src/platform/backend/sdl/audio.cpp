// The desktop's audio output through SDL (PipeWire, PulseAudio or ALSA, whatever it has): one
// device for the process, summing its sources on SDL's audio thread.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "backend/sdl/sdl.h"

namespace tbw::sdl {

namespace {

class SdlAudio final : public backend::Audio {
 public:
  int Open(const char *streamName) override {
    std::call_once(opened_, [&] { OpenDevice(streamName); });
    return rate_;
  }

  void AddSource(backend::AudioSource *source) override {
    if (!device_ || !source) return;
    SDL_LockAudioDevice(device_);  // the callback is not running while we hold it
    sources_.push_back(source);
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
  }

  bool RecordsCalls() override { return false; }

 private:
  static void SDLCALL Callback(void *userdata, Uint8 *stream, int len) {
    auto *self = static_cast<SdlAudio *>(userdata);
    auto *out = reinterpret_cast<float *>(stream);
    const int frames = len / static_cast<int>(sizeof(float) * self->channels_);
    std::fill(out, out + static_cast<size_t>(frames) * self->channels_, 0.0f);
    for (backend::AudioSource *s : self->sources_) s->MixInto(out, frames, self->channels_);
  }

  void OpenDevice(const char *streamName) {
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, streamName);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want, have;
    std::memset(&want, 0, sizeof want);
    want.freq = 48000;
    want.format = AUDIO_F32SYS;  // SDL converts to the device's own sample format
    want.channels = 2;
    want.samples = 512;  // about 10 ms: a fill's sound starts with the click
    want.callback = Callback;
    want.userdata = this;
    SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0 || have.freq <= 0 || have.channels <= 0) {
      if (device) SDL_CloseAudioDevice(device);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    channels_ = have.channels;
    device_ = device;
    rate_ = have.freq;
  }

  std::once_flag opened_;
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 0;
  int channels_ = 2;
  std::vector<backend::AudioSource *> sources_;  // under the device's lock
};

}  // namespace

backend::Audio &Audio() {
  static SdlAudio *audio = new SdlAudio;  // never destroyed: the audio thread outlives exit
  return *audio;
}

}  // namespace tbw::sdl
