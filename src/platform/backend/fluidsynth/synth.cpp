#include "backend/fluidsynth/synth.h"

#include <fluidsynth.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "backend/driver.h"
#include "backend/fluidsynth/event_timing.h"

namespace tbw::fluid {

namespace {

// Debian's GM soundfonts, the program's own choice first.
constexpr const char *kSoundfonts[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/soundfonts/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

constexpr int64_t kLatencyNs = 30'000'000;   // above a callback period with room for its jitter
constexpr double kGain = 0.3;                // the music sits under the effects
constexpr int kChunk = 512;                  // frames rendered per write
constexpr uint32_t kResetWord = 0xFFFFFFFF;  // not a short message: the reset's own marker
constexpr double kFadeSeconds = 0.005;       // a reset fades out over this, without a click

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

class Synth final : public backend::AudioSource {
 public:
  void Load() {
    const char *path = SoundfontPath();
    if (!path) return;
    backend::Audio &audio = backend::TheAudio();
    const int rate = audio.Open("Music");
    if (rate <= 0) return;  // no audio output: silence
    settings_ = new_fluid_settings();
    fluid_settings_setnum(settings_, "synth.sample-rate", rate);
    fluid_settings_setnum(settings_, "synth.gain", kGain);
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(settings_, "synth.threadsafe-api", 0);  // the audio thread alone
    fluid_settings_setint(settings_, "synth.cpu-cores", 1);
    // Light on the processor: the reverb stays, the chorus goes, a few dozen voices suffice.
    fluid_settings_setint(settings_, "synth.chorus.active", 0);
    fluid_settings_setint(settings_, "synth.polyphony", 48);
    synth_ = new_fluid_synth(settings_);
    // No presets chosen yet: each channel gets its own at its first note (see Apply).
    if (!synth_ || (soundfont_ = fluid_synth_sfload(synth_, path, 0)) < 0) return;
    timing_ = new EventTiming(rate, kLatencyNs);
    fadeStep_ = static_cast<float>(1.0 / (kFadeSeconds * rate));
    ready_.store(true, std::memory_order_release);
    audio.AddSource(this);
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
      Apply(m.word);
      queue_.Pop();
    }
    Render(out, pos, frames, channels);
  }

  MessageQueue queue_;
  std::atomic<bool> ready_{false};

 private:
  void Render(float *out, int from, int to, int channels) {
    while (from < to) {
      const int n = std::min(to - from, kChunk);
      fluid_synth_write_float(synth_, n, left_, 0, 1, right_, 0, 1);
      float *o = out + static_cast<size_t>(from) * channels;
      const float target = muted_ ? 0.0f : 1.0f;
      for (int i = 0; i < n; i++, o += channels) {
        if (gain_ != target)
          gain_ = gain_ < target ? std::min(target, gain_ + fadeStep_)
                                 : std::max(target, gain_ - fadeStep_);
        if (gain_ == 0.0f) continue;
        if (channels == 1) {
          o[0] += 0.5f * gain_ * (left_[i] + right_[i]);
        } else {
          o[0] += gain_ * left_[i];
          o[1] += gain_ * right_[i];
        }
      }
      from += n;
    }
  }

  void Apply(uint32_t word) {
    // After a reset the output stays silent, the reverb's tail included, until a note plays.
    if (word == kResetWord) {
      fluid_synth_all_sounds_off(synth_, -1);
      muted_ = true;
      return;
    }
    if ((word & 0xF0) == 0x90 && ((word >> 16) & 0x7F)) muted_ = false;
    const int status = word & 0xFF, d1 = (word >> 8) & 0x7F, d2 = (word >> 16) & 0x7F;
    const int ch = status & 0x0F;
    switch (status & 0xF0) {
      case 0x80:
        fluid_synth_noteoff(synth_, ch, d1);
        break;
      case 0x90:
        if (d2 && pending_[ch]) {
          fluid_synth_program_change(synth_, ch, program_[ch]);
          pending_[ch] = false;
        }
        fluid_synth_noteon(synth_, ch, d1, d2);
        break;  // velocity 0 is a note off
      case 0xA0:
        fluid_synth_key_pressure(synth_, ch, d1, d2);
        break;
      case 0xB0:
        fluid_synth_cc(synth_, ch, d1, d2);
        break;
      case 0xC0:
        program_[ch] = d1;
        pending_[ch] = true;
        break;
      case 0xD0:
        fluid_synth_channel_pressure(synth_, ch, d1);
        break;
      case 0xE0:
        fluid_synth_pitch_bend(synth_, ch, d1 | (d2 << 7));
        break;
      default:
        break;
    }
  }

  fluid_settings_t *settings_ = nullptr;
  fluid_synth_t *synth_ = nullptr;
  int soundfont_ = -1;
  EventTiming *timing_ = nullptr;
  float left_[kChunk], right_[kChunk];
  float gain_ = 1.0f, fadeStep_ = 1.0f;
  bool muted_ = false;
  // A program change reaches FluidSynth at its channel's next note. With dynamic sample loading
  // choosing a preset loads its samples, and opening the device sets all sixteen channels to
  // program 0, most of which never play: the grand piano alone would hold tens of megabytes.
  std::array<int, 16> program_{};
  std::array<bool, 16> pending_ = MakePending();
  static std::array<bool, 16> MakePending() {
    std::array<bool, 16> a;
    a.fill(true);
    return a;
  }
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

void Start() {
  static std::once_flag once;
  std::call_once(once, [] { std::thread([] { TheSynth().Load(); }).detach(); });
}

void Send(uint32_t word) { TheSynth().queue_.Push({NowNs(), word}); }

void Reset() {
  const int64_t now = NowNs();
  for (uint32_t ch = 0; ch < 16; ch++) {
    TheSynth().queue_.Push({now, 0xB0 | ch | (123 << 8)});  // all notes off
    TheSynth().queue_.Push({now, 0xB0 | ch | (120 << 8)});  // all sound off
  }
  TheSynth().queue_.Push({now, kResetWord});
}

bool Ready() { return TheSynth().ready_.load(std::memory_order_acquire); }

}  // namespace tbw::fluid
