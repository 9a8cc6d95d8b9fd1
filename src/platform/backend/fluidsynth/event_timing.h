// Where in the audio stream a MIDI message sent at a given moment is heard: at the frame
// that lies a fixed latency after the moment it was sent, whatever the buffer size. The time
// of each audio block is smoothed over the callbacks, so the callbacks' own jitter does not
// reach the rhythm.
#pragma once
#include <cstdint>

namespace tbw::fluid {

class EventTiming {
 public:
  EventTiming(int rate, int64_t latencyNs) : rate_(rate), latencyNs_(latencyNs) {}

  // At the start of each block (audio thread): `nowNs` the time of the callback, `frames`
  // the block's length.
  void BeginBlock(int64_t nowNs, int frames);
  // The frame of the current block at which a message sent at `sentNs` is rendered:
  // negative when it is overdue (render it at once), `frames` or more when it belongs to a
  // later block.
  int64_t FrameOf(int64_t sentNs) const;
  int64_t BlockStartNs() const { return blockStartNs_; }

 private:
  int rate_;
  int64_t latencyNs_;
  bool started_ = false;
  double blockStartNs_ = 0;  // smoothed time of the current block's first frame
  int lastFrames_ = 0;
};

}  // namespace tbw::fluid
