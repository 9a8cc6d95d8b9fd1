#include "backend/fluidsynth/event_timing.h"

#include <cmath>

namespace tbw::fluid {

namespace {
constexpr double kSmoothing = 0.02;  // share of each callback's own timing taken in
constexpr double kResyncNs = 50e6;   // further off than this: a stall, start afresh
}  // namespace

void EventTiming::BeginBlock(int64_t nowNs, int frames) {
  const double predicted = blockStartNs_ + lastFrames_ * 1e9 / rate_;
  const double error = static_cast<double>(nowNs) - predicted;
  if (!started_ || std::fabs(error) > kResyncNs)
    blockStartNs_ = static_cast<double>(nowNs);
  else
    blockStartNs_ = predicted + error * kSmoothing;
  started_ = true;
  lastFrames_ = frames;
}

int64_t EventTiming::FrameOf(int64_t sentNs) const {
  const double at = static_cast<double>(sentNs + latencyNs_) - blockStartNs_;
  return static_cast<int64_t>(std::floor(at * rate_ / 1e9 + 0.5));
}

}  // namespace tbw::fluid
