// Where the synthesizer renders a message: at the frame a fixed latency after it was sent,
// the same whatever the buffer size and however late each audio callback runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "backend/fluidsynth/event_timing.h"

namespace {

constexpr int kRate = 48000;
constexpr int64_t kLatency = 30'000'000;

// Runs the audio callbacks of `frames` each, with a callback time that wobbles by up to
// `jitterNs`, and returns the stream frame at which each message (sent at `sent`) lands.
std::vector<int64_t> Land(int frames, int64_t jitterNs, const std::vector<int64_t> &sent) {
  tbw::fluid::EventTiming timing(kRate, kLatency);
  std::vector<int64_t> out;
  size_t next = 0;
  int64_t streamFrame = 0;
  const int64_t t0 = 1'000'000'000;
  for (int block = 0; next < sent.size() && block < 100000; block++) {
    const int64_t ideal = t0 + streamFrame * 1'000'000'000 / kRate;
    const int64_t wobble = ((block * 7919) % 17 - 8) * jitterNs / 8;
    timing.BeginBlock(ideal + wobble, frames);
    while (next < sent.size()) {
      const int64_t at = timing.FrameOf(sent[next]);
      if (at >= frames) break;
      out.push_back(streamFrame + (at < 0 ? 0 : at));
      next++;
    }
    streamFrame += frames;
  }
  return out;
}

TEST(EventTiming, RhythmDoesNotDependOnTheBufferSize) {
  // Messages every 125 ms (eighths at 120 beats a minute), from one second on.
  std::vector<int64_t> sent;
  for (int i = 0; i < 40; i++) sent.push_back(2'000'000'000 + i * 125'000'000LL);
  for (int frames : {128, 512, 1024}) {
    for (int64_t jitter : {0LL, 2'000'000LL}) {
      const std::vector<int64_t> at = Land(frames, jitter, sent);
      ASSERT_EQ(sent.size(), at.size());
      for (size_t i = 1; i < at.size(); i++)
        EXPECT_NEAR(6000, at[i] - at[i - 1], jitter ? 60 : 1)
            << frames << " frames, jitter " << jitter << ", message " << i;
    }
  }
}

TEST(EventTiming, AMessageIsHeardTheLatencyAfterItWasSent) {
  tbw::fluid::EventTiming timing(kRate, kLatency);
  timing.BeginBlock(1'000'000'000, 480);
  EXPECT_EQ(0, timing.FrameOf(1'000'000'000 - kLatency));
  EXPECT_EQ(240, timing.FrameOf(1'005'000'000 - kLatency));
  EXPECT_LT(timing.FrameOf(900'000'000 - kLatency), 0) << "overdue: at once";
  EXPECT_GE(timing.FrameOf(1'010'000'000 - kLatency), 480) << "a later block";
}

}  // namespace
