// The sound player's mixer: one effect voice (each play replaces the sound playing) and a
// separate voice for message beeps, resampled to the output's rate. Render runs on the audio
// thread; everything else on the program's threads.
#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "backend/driver.h"

namespace tbw::sound {

struct Clip {
  std::vector<float> samples;  // mono, -1..1
  int rate = 22050;
};
using ClipRef = std::shared_ptr<const Clip>;

class Mixer final : public backend::AudioSource {
 public:
  explicit Mixer(int outputRate);

  int OutputRate() const { return outputRate_; }
  // The sound playing fades out within a few milliseconds, so cutting it never clicks.
  void PlayEffect(ClipRef clip, bool loop);
  void StopEffect();
  bool EffectPlaying() const;
  void PlayBeep(ClipRef clip);

  // Writes `frames` frames of `channels` interleaved samples (the same signal in each).
  void Render(float *out, int frames, int channels);
  // The same, added to what `out` holds (the audio output sums its sources).
  void MixInto(float *out, int frames, int channels) override;
  // Audio thread: no voice was left playing by the last MixInto.
  bool Silent() override { return silent_; }

  // Output frames over which a new sound fades in and a cut one fades out.
  int RampInFrames() const { return rampIn_; }
  int RampOutFrames() const { return rampOut_; }

 private:
  struct Voice {
    ClipRef clip;
    double pos = 0;   // in the clip's samples
    double step = 1;  // clip samples per output frame
    bool loop = false;
    bool active = false;
    int age = 0;       // output frames rendered, for the fade-in
    int fadeLeft = 0;  // while fading out: frames left
  };
  Voice Start(ClipRef clip, bool loop) const;
  float Next(Voice &v);
  bool NoVoice() const { return !effect_.active && !fading_.active && !beep_.active; }

  int outputRate_;
  int rampIn_, rampOut_;
  mutable std::mutex mutex_;
  Voice effect_, fading_, beep_;
  bool silent_ = false;  // audio thread's
};

}  // namespace tbw::sound
