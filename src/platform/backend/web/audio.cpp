// The web entry's audio output: a thread of the program sums the sources into a ring of
// stereo samples in the program's (shared) memory, and the page's AudioWorklet
// (audio-worklet.js) plays the ring. Browsers start sound only at a gesture: until the page
// says its audio runs (tbw_web_audio_running, at the first tap or key), nothing is pulled from
// the sources, so what the program plays before then is heard from then on, not lost.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "backend/web/web.h"

namespace tbw::web {

namespace {

constexpr int kRate = 48000, kChannels = 2;
constexpr int kRingFrames = 4096;  // about 85 ms
constexpr int kBlockFrames = 256;

// Read by the worklet with Atomics: the frames written and read so far (they wrap).
struct Ring {
  std::atomic<int32_t> written{0};
  std::atomic<int32_t> read{0};
  float samples[kRingFrames * kChannels] = {};
};
static_assert(sizeof(std::atomic<int32_t>) == 4);

std::atomic<bool> g_running{false};

class WebAudio final : public backend::Audio {
 public:
  int Open(const char *) override {
    std::call_once(started_, [&] {
      MAIN_THREAD_ASYNC_EM_ASM({ Module.tbwAudioRing(HEAPF32.buffer, $0, $1, $2, $3); }, &ring_,
                               ring_.samples, kRingFrames, kRate);
      std::thread([this] { Mix(); }).detach();
    });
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
  void Wake() override {
    {
      std::lock_guard<std::mutex> lk(wakeMutex_);
      woken_ = true;
    }
    wake_.notify_one();
  }
  bool RecordsCalls() override { return false; }

 private:
  // Keeps the ring full while the page plays it. Once every source has been silent for half a
  // second, the thread sleeps until one wakes the output: an idle page costs no wake-ups.
  void Mix() {
    std::vector<float> block(kBlockFrames * kChannels);
    int quietFrames = 0;
    for (;;) {
      if (quietFrames >= kRate / 2) {
        std::unique_lock<std::mutex> lk(wakeMutex_);
        wake_.wait(lk, [&] { return woken_; });
        woken_ = false;
        quietFrames = 0;
      }
      const int32_t w = ring_.written.load(), r = ring_.read.load();
      if (!g_running.load() || kRingFrames - (w - r) < kBlockFrames) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      std::fill(block.begin(), block.end(), 0.0f);
      bool silent = true;
      {
        std::lock_guard<std::mutex> lk(mutex_);
        for (backend::AudioSource *s : sources_) {
          s->MixInto(block.data(), kBlockFrames, kChannels);
          silent = s->Silent() && silent;
        }
      }
      quietFrames = silent ? quietFrames + kBlockFrames : 0;
      for (int i = 0; i < kBlockFrames; ++i) {
        const int at = ((w + i) % kRingFrames) * kChannels;
        ring_.samples[at] = std::clamp(block[i * kChannels], -1.0f, 1.0f);
        ring_.samples[at + 1] = std::clamp(block[i * kChannels + 1], -1.0f, 1.0f);
      }
      ring_.written.store(w + kBlockFrames);
    }
  }

  std::once_flag started_;
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  std::mutex mutex_;
  std::vector<backend::AudioSource *> sources_;
  Ring ring_;
};

}  // namespace

backend::Audio &Audio() {
  static WebAudio audio;
  return audio;
}

}  // namespace tbw::web

// The page's thread: its AudioContext runs (after the first gesture).
extern "C" EMSCRIPTEN_KEEPALIVE void tbw_web_audio_running() { tbw::web::g_running.store(true); }
