#include "backend/fluidsynth/synth.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "backend/driver.h"
#include "backend/fluidsynth/event_timing.h"
#include "backend/fluidsynth/gm_synth.h"

namespace tbw::fluid {

namespace {

// Debian's GM soundfonts, the program's own choice first.
constexpr const char *kSoundfonts[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/soundfonts/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

constexpr int64_t kLatencyNs = int64_t{kLatencyMs} * 1'000'000;
constexpr int kChunk = 512;                  // frames rendered per write
constexpr float kInaudible = 1e-6f;          // -120 dB
constexpr uint32_t kResetWord = 0xFFFFFFFF;  // not a short message: the reset's own marker

int64_t NowNs() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

struct Message {
  int64_t sentNs;
  uint32_t word;
};

// A fixed ring of waiting messages: senders never allocate.
class MessageQueue {
 public:
  bool Push(const Message &m) {
    std::lock_guard<std::mutex> lk(mutex_);
    if (count_ == ring_.size()) return false;  // full: the message is lost
    ring_[(head_ + count_++) % ring_.size()] = m;
    return true;
  }
  bool Peek(Message *m) {
    std::lock_guard<std::mutex> lk(mutex_);
    if (count_ == 0) return false;
    *m = ring_[head_];
    return true;
  }
  void Pop() {
    std::lock_guard<std::mutex> lk(mutex_);
    if (count_ == 0) return;
    head_ = (head_ + 1) % ring_.size();
    count_--;
  }

 private:
  std::mutex mutex_;
  std::array<Message, 8192> ring_{};
  size_t head_ = 0, count_ = 0;
};

class Synth final : public backend::Synthesizer, public backend::AudioSource {
 public:
  // Nothing is loaded before the first message that is not a program change: without music
  // the soundfont's structures and FluidSynth itself never take memory. The programs chosen
  // until then are applied once it is loaded.
  void Send(uint32_t word, int64_t sentNs) override {
    if (!started_.load() && (word & 0xF0) != 0xC0) Start();
    Queue({sentNs ? sentNs : NowNs(), word});
    backend::TheAudio().Wake();
  }
  void Reset(int64_t sentNs) override {
    if (!started_.load()) return;  // nothing sounds
    Queue({sentNs ? sentNs : NowNs(), kResetWord});
    backend::TheAudio().Wake();
  }
  bool Ready() override { return ready_.load(std::memory_order_acquire); }

  void Load() {
    const char *path = SoundfontPath();
    if (!path) return;
    backend::Audio &audio = backend::TheAudio();
    const int rate = audio.Open("Music");
    if (rate <= 0) return;  // no audio output: silence
    if (!synth_.Load(path, rate)) return;
    for (uint32_t ch = 0; ch < 16; ch++)
      if (earlyProgram_[ch]) synth_.Apply(0xC0 | ch | ((earlyProgram_[ch] - 1) << 8));
    timing_ = new EventTiming(rate, kLatencyNs);
    ready_.store(true, std::memory_order_release);
    audio.AddSource(this);
    for (;;) synth_.ReadWanted();  // this thread reads the presets in from now on
  }

  // Sender: a channel's preset is asked for at its first note after a program change, a
  // fixed latency before the audio thread plays that note.
  void Queue(const Message &m) {
    const uint32_t kind = m.word & 0xF0, ch = m.word & 0x0F;
    if (m.word != kResetWord && kind == 0xC0) {
      sentProgram_[ch].store(((m.word >> 8) & 0x7F) + 1);
      asked_[ch].store(false);
    } else if (m.word != kResetWord && kind == 0x90 && ((m.word >> 16) & 0x7F) &&
               !asked_[ch].exchange(true)) {
      synth_.Want(static_cast<int>(ch), std::max(0, sentProgram_[ch].load() - 1));
    }
    if (started_.load()) queue_.Push(m);
  }

  void MixInto(float *out, int frames, int channels) override {
    if (!ready_.load(std::memory_order_acquire)) return;
    timing_->BeginBlock(NowNs(), frames);
    int pos = 0;
    Message m;
    while (queue_.Peek(&m)) {
      const int64_t at = timing_->FrameOf(m.sentNs);
      if (at >= frames) break;
      const int frame = static_cast<int>(std::max<int64_t>(at, pos));
      Render(out, pos, frame, channels);
      pos = frame;
      if (!Apply(m.word)) break;  // its preset is still being read in
      queue_.Pop();
    }
    Render(out, pos, frames, channels);
    idle_ = silent_ && !queue_.Peek(&m);
  }
  // Nothing sounds and no message waits.
  bool Silent() override { return idle_; }

 private:
  // Starts loading, the first time; returns at once.
  void Start() {
    std::call_once(start_, [this] {
      for (int ch = 0; ch < 16; ch++) earlyProgram_[ch] = sentProgram_[ch].load();
      started_.store(true);
      std::thread([this] { Load(); }).detach();
    });
  }

  // Once every voice is off and the reverb's tail has died away, nothing is rendered until
  // the next message: silence costs nothing.
  void Render(float *out, int from, int to, int channels) {
    while (from < to && !silent_) {
      const int n = std::min(to - from, kChunk);
      synth_.Render(left_, right_, n);
      if (synth_.Idle()) {
        float peak = 0;
        for (int i = 0; i < n; i++)
          peak = std::max({peak, std::fabs(left_[i]), std::fabs(right_[i])});
        silent_ = peak < kInaudible;
      }
      float *o = out + static_cast<size_t>(from) * channels;
      for (int i = 0; i < n; i++, o += channels) {
        if (channels == 1) {
          o[0] += 0.5f * (left_[i] + right_[i]);
        } else {
          o[0] += left_[i];
          o[1] += right_[i];
        }
      }
      from += n;
    }
  }

  bool Apply(uint32_t word) {
    silent_ = false;
    if (word != kResetWord) return synth_.Apply(word);
    synth_.Reset();
    return true;
  }

  GmSynth synth_;
  EventTiming *timing_ = nullptr;
  float left_[kChunk], right_[kChunk];
  bool silent_ = false;
  bool idle_ = false;                               // audio thread's
  std::array<std::atomic<int>, 16> sentProgram_{};  // the last program sent plus 1; 0 none
  std::array<int, 16> earlyProgram_{};              // the same, as it was at the start
  std::array<std::atomic<bool>, 16> asked_{};
  MessageQueue queue_;
  std::atomic<bool> ready_{false};
  std::once_flag start_;
  std::atomic<bool> started_{false};
};

// Never destroyed: the audio thread may use it until the process ends.
Synth &TheSynth() {
  static Synth *synth = new Synth;
  return *synth;
}

}  // namespace

const char *SoundfontPath() {
  for (const char *path : kSoundfonts)
    if (access(path, R_OK) == 0) return path;
  return nullptr;
}

backend::Synthesizer &TheSynthesizer() { return TheSynth(); }

}  // namespace tbw::fluid
