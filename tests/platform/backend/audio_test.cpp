// The one audio output: it starts from silence and sums its sources (the sound player's mixer,
// and later the MIDI synthesizer), each adding itself to what the others left, and its thread
// sleeps while they are all silent.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "backend/sdl/sdl.h"
#include "winmm/sound_mixer.h"

namespace {

// Adds `level` to every sample and keeps the first buffer as it found it.
class LevelSource : public tbw::backend::AudioSource {
 public:
  explicit LevelSource(float level) : level_(level) {}
  void MixInto(float *out, int frames, int channels) override {
    std::lock_guard<std::mutex> lk(mutex_);
    if (seen_.empty()) {
      seen_.assign(out, out + static_cast<size_t>(frames) * channels);
      cv_.notify_all();
    }
    for (int i = 0; i < frames * channels; ++i) out[i] += level_;
  }
  // What the first buffer held when it came here; empty if none came within 10 s.
  std::vector<float> FirstSeen() {
    std::unique_lock<std::mutex> lk(mutex_);
    cv_.wait_for(lk, std::chrono::seconds(10), [this] { return !seen_.empty(); });
    return seen_;
  }

 private:
  float level_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<float> seen_;
};

TEST(AudioOutput, StartsFromSilenceAndSumsItsSourcesInTheOrderAdded) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // a device that plays nowhere, on its own thread
  tbw::backend::Audio &audio = tbw::sdl::Audio();
  const int rate = audio.Open("Test");
  ASSERT_GT(rate, 0) << "the dummy device opens";
  EXPECT_EQ(audio.Open("Test"), rate) << "one output per process";
  EXPECT_FALSE(audio.RecordsCalls());
  // Never destroyed: the audio thread may use them until the process ends.
  auto *first = new LevelSource(0.25f);
  auto *second = new LevelSource(0.5f);
  audio.AddSource(first);
  audio.AddSource(second);
  const std::vector<float> a = first->FirstSeen(), b = second->FirstSeen();
  ASSERT_FALSE(a.empty()) << "the first source was called";
  ASSERT_FALSE(b.empty()) << "the second source was called";
  for (float v : a) ASSERT_EQ(v, 0.0f) << "every buffer starts silent";
  for (float v : b) ASSERT_EQ(v, 0.25f) << "the first source has added its level before";
}

// Counts its calls; silent or not as the test says.
class QuietSource : public tbw::backend::AudioSource {
 public:
  void MixInto(float *, int, int) override { calls++; }
  bool Silent() override { return silent; }
  // The calls once they have stopped coming for 300 ms, or -1 if they go on for `within`
  // (the output sleeps after half a second of silence).
  int CallsOnceStopped(std::chrono::milliseconds within = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + within;
    for (int last = calls; std::chrono::steady_clock::now() < until; last = calls) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (calls == last) return last;
    }
    return -1;
  }
  // Whether a call comes within 10 s.
  bool CalledAgain() {
    const int before = calls;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (calls == before && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return calls != before;
  }
  std::atomic<int> calls{0};
  std::atomic<bool> silent{false};
};

// The audio thread sleeps while every source is silent, and a wake starts it again.
TEST(AudioOutput, SleepsWhileItsSourcesAreSilentUntilWoken) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  tbw::backend::Audio &audio = tbw::sdl::Audio();
  ASSERT_GT(audio.Open("Test"), 0);
  const auto kAwhile = std::chrono::milliseconds(1500);
  auto *quiet = new QuietSource, *other = new QuietSource;
  audio.AddSource(quiet);
  ASSERT_TRUE(quiet->CalledAgain());
  EXPECT_EQ(quiet->CallsOnceStopped(kAwhile), -1) << "a source with sound is called on and on";
  quiet->silent = true;
  ASSERT_GE(quiet->CallsOnceStopped(), 0) << "a silent output sleeps";
  audio.Wake();
  EXPECT_TRUE(quiet->CalledAgain()) << "woken";
  EXPECT_GE(quiet->CallsOnceStopped(), 0) << "still silent: asleep again";
  audio.AddSource(other);
  EXPECT_TRUE(other->CalledAgain()) << "a source added wakes the output";
  EXPECT_EQ(other->CallsOnceStopped(kAwhile), -1) << "and keeps it awake while it has sound";
  other->silent = true;
  EXPECT_GE(other->CallsOnceStopped(), 0) << "asleep once both are silent";
}

TEST(AudioOutput, TheMixerAddsItselfToWhatTheOutputHolds) {
  tbw::sound::Mixer mixer(22050);
  auto clip = std::make_shared<tbw::sound::Clip>();
  clip->samples.assign(2000, 0.5f);
  clip->rate = 22050;
  mixer.PlayEffect(clip, false);
  std::vector<float> alone(200 * 2, 9.0f), added(200 * 2, 0.25f);
  tbw::sound::Mixer twin(22050);
  twin.PlayEffect(clip, false);
  mixer.Render(alone.data(), 200, 2);
  twin.MixInto(added.data(), 200, 2);
  for (size_t i = 0; i < alone.size(); ++i)
    ASSERT_FLOAT_EQ(added[i], alone[i] + 0.25f) << "sample " << i;
}

}  // namespace
