// The desktop's audio output through SDL (PipeWire, PulseAudio or ALSA, whatever it has): one
// device for the process, summing its sources on SDL's audio thread. Finding and opening the
// device can take a while, so it happens on a thread of its own, started by the first Open or
// soon after the first frame is on the screen (FirstFrameShown), whichever comes first; the
// output runs at a fixed rate that SDL converts to the device's.
// SDL's audio thread wakes for every buffer, sound or silence. Once every source has been
// silent for half a second, a thread of the output's own holds the device's lock, which stops
// SDL's thread before its next callback, until a source wakes the output: the idle program
// pays for no wake-ups of the audio thread. The callback only posts a semaphore for it.
// Each callback first lets the period client (the multimedia timer) make the calls that have
// come due, so the music's timer shares the audio thread's wake-ups and its messages are in
// the synthesizer's queue before the synthesizer is asked for the block.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "backend/sdl/quiet_alsa.h"
#include "backend/sdl/sdl.h"

namespace tbw::sdl {

namespace {

constexpr int kRate = 48000, kChannels = 2;
constexpr int kQuietFrames = kRate / 2;  // silence before the audio thread sleeps

class SdlAudio final : public backend::Audio {
 public:
  int Open(const char *streamName) override {
    Start(streamName);
    return kRate;
  }

  void AddSource(backend::AudioSource *source) override {
    if (!source) return;
    {
      std::lock_guard<std::mutex> lk(mutex_);
      sources_.push_back(source);
    }
    Wake();
  }

  bool RecordsCalls() override { return false; }

  void FirstFrameShown() override { Start("Sound effects"); }

  void SetPeriodClient(backend::PeriodClient *client) override { client_.store(client); }

  void Wake() override {
    wakes_.fetch_add(1);
    if (asleep_.exchange(false)) SDL_SemPost(wake_);
  }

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
    backend::PeriodClient *client = self->client_.load();
    if (client) client->OnPeriod();
    const unsigned wakes = self->wakes_.load();  // before the sources are asked
    bool silent = true;
    {
      std::lock_guard<std::mutex> lk(self->mutex_);
      for (backend::AudioSource *s : self->sources_) {
        s->MixInto(out, frames, kChannels);
        silent = silent && s->Silent();
      }
    }
    self->quietFrames_ = silent ? self->quietFrames_ + frames : 0;
    if (self->canSleep_ && self->quietFrames_ >= kQuietFrames && !self->asleep_.exchange(true)) {
      self->quietFrames_ = 0;
      self->wakesAtSleep_ = wakes;
      if (client) client->OnPeriodsPause();
      SDL_SemPost(self->sleep_);
    }
  }

  // Holds the device's lock from a request to sleep until the next wake. A wake since the
  // callback asked its sources lets the lock go at once: the sound it brought may have come
  // after they answered. Each time a wake ends a sleep it posts wake_ once, taken here.
  static int SDLCALL SleepThread(void *self) {
    auto *audio = static_cast<SdlAudio *>(self);
    for (;;) {
      SDL_SemWait(audio->sleep_);
      SDL_LockAudioDevice(audio->device_);
      const bool wokenMeanwhile = audio->wakes_.load() != audio->wakesAtSleep_;
      if (!wokenMeanwhile || !audio->asleep_.exchange(false)) SDL_SemWait(audio->wake_);
      SDL_UnlockAudioDevice(audio->device_);
    }
    return 0;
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
    // About 21 ms: a fill's sound starts within a block of the click even while the music
    // plays. The audio thread wakes 47 times a second, and the music's timer with it.
    want.samples = 1024;
    want.callback = Callback;
    want.userdata = this;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    // Set before the first callback; without the sleeping thread the output never sleeps.
    device_ = device;
    sleep_ = SDL_CreateSemaphore(0);
    wake_ = SDL_CreateSemaphore(0);
    SDL_Thread *sleeper =
        sleep_ && wake_ ? SDL_CreateThread(SleepThread, "audio sleep", this) : nullptr;
    if (sleeper) SDL_DetachThread(sleeper);
    canSleep_ = sleeper != nullptr;
    // Playing from the start, silence until a source comes: SDL's thread would write silence
    // all the same while paused, but only the callback can let it sleep.
    SDL_PauseAudioDevice(device, 0);
  }

  std::once_flag started_;
  std::mutex mutex_;  // the sources, between the threads
  std::vector<backend::AudioSource *> sources_;
  // The sleeping thread's: the device and its requests.
  SDL_AudioDeviceID device_ = 0;
  SDL_sem *sleep_ = nullptr, *wake_ = nullptr;
  bool canSleep_ = false;
  std::atomic<unsigned> wakes_{0};   // Wake calls so far
  unsigned wakesAtSleep_ = 0;        // as the callback that asked for the sleep saw them
  std::atomic<bool> asleep_{false};  // asked to sleep, not woken since
  std::atomic<backend::PeriodClient *> client_{nullptr};
  int quietFrames_ = 0;  // audio thread: frames in a row every source left silent
};

SdlAudio &TheSdlAudio() {
  static SdlAudio *audio = new SdlAudio;  // never destroyed: the audio thread outlives exit
  return *audio;
}

}  // namespace

backend::Audio &Audio() { return TheSdlAudio(); }

}  // namespace tbw::sdl
