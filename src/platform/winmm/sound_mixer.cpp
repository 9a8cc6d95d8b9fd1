#include "winmm/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tbw::sound {

Mixer::Mixer(int outputRate)
    : outputRate_(outputRate),
      rampIn_(std::max(1, outputRate / 1000)),        // 1 ms
      rampOut_(std::max(1, outputRate * 6 / 1000)) {  // 6 ms
}

Mixer::Voice Mixer::Start(ClipRef clip, bool loop) const {
  Voice v;
  v.active = clip && !clip->samples.empty();
  v.step = clip ? static_cast<double>(clip->rate) / outputRate_ : 1.0;
  v.loop = loop;
  v.clip = std::move(clip);
  return v;
}

void Mixer::PlayEffect(ClipRef clip, bool loop) {
  Voice next = Start(std::move(clip), loop);
  Voice dropped;
  {
    std::lock_guard<std::mutex> lk(mutex_);
    dropped = std::move(fading_);
    fading_ = std::move(effect_);
    fading_.fadeLeft = fading_.active ? rampOut_ : 0;
    effect_ = std::move(next);
  }
  // `dropped` releases its clip here, never on the audio thread.
}

void Mixer::StopEffect() { PlayEffect(nullptr, false); }

bool Mixer::EffectPlaying() const {
  std::lock_guard<std::mutex> lk(mutex_);
  return effect_.active;
}

void Mixer::PlayBeep(ClipRef clip) {
  Voice next = Start(std::move(clip), false);
  std::lock_guard<std::mutex> lk(mutex_);
  std::swap(beep_, next);
}

float Mixer::Next(Voice &v) {
  if (!v.active) return 0;
  const std::vector<float> &s = v.clip->samples;
  const long n = static_cast<long>(s.size());
  auto at = [&](long k) -> float {
    if (v.loop) return s[((k % n) + n) % n];
    return (k >= 0 && k < n) ? s[k] : 0.0f;
  };
  long i = static_cast<long>(std::floor(v.pos));
  float t = static_cast<float>(v.pos - i);
  // Catmull-Rom: smooth enough to keep the 22050 Hz clips free of grit at 44.1/48 kHz.
  float p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
  float y =
      p1 +
      0.5f * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));

  float gain = 1;
  if (v.age < rampIn_) gain = static_cast<float>(v.age + 1) / rampIn_;
  v.age++;
  if (v.fadeLeft > 0) {
    gain *= static_cast<float>(v.fadeLeft) / (rampOut_ + 1);
    if (--v.fadeLeft == 0) v.active = false;
  }
  v.pos += v.step;
  if (v.pos >= n) {
    if (v.loop) {
      v.pos = std::fmod(v.pos, static_cast<double>(n));
    } else {
      v.active = false;
    }
  }
  return y * gain;
}

void Mixer::Render(float *out, int frames, int channels) {
  std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
  MixInto(out, frames, channels);
}

void Mixer::MixInto(float *out, int frames, int channels) {
  std::lock_guard<std::mutex> lk(mutex_);
  silent_ = NoVoice();
  if (silent_) return;  // nothing to add: the music plays on alone
  for (int f = 0; f < frames; f++) {
    float x = Next(effect_) + Next(fading_) + Next(beep_);
    x = std::clamp(x, -1.0f, 1.0f);
    for (int c = 0; c < channels; c++) *out++ += x;
  }
  silent_ = NoVoice();
}

}  // namespace tbw::sound
