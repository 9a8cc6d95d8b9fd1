// PlaySoundA and MessageBeep. Sound effects have one voice: every play replaces the sound
// playing, and calls return at once while the audio thread plays. Message beeps have a voice
// of their own, so a beep never cuts an effect. Without an audio output everything is silent;
// under the headless backend no output is opened and the calls are recorded instead.
#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "backend/driver.h"
#include "core/contracts.h"
#include "core/resource_table.h"
#include "winapi.h"
#include "winmm/beep_sounds.h"
#include "winmm/resample.h"
#include "winmm/sound_events.h"
#include "winmm/sound_mixer.h"
#include "winmm/wave_image.h"

namespace tbw::sound {

namespace {

// The mixer of the audio output, made at the first call; null when there is no output.
// It lives until the process ends (the audio thread may run until then).
Mixer *Output() {
  static std::once_flag once;
  static Mixer *mixer = nullptr;
  std::call_once(once, [] {
    int rate = backend::TheAudio().Open("Sound effects");
    if (rate > 0) mixer = new Mixer(rate);
  });
  return mixer;
}

// After a change that gives the mixer sound. The first adds it to the output, which wakes
// it: a sleeping output's first buffer then holds the first sound, not the silence of a
// mixer that had none yet.
void Heard(Mixer *mixer) {
  static std::once_flag once;
  bool added = false;
  std::call_once(once, [&] {
    backend::TheAudio().AddSource(mixer);
    added = true;
  });
  if (!added) backend::TheAudio().Wake();
}

// The call goes on the record when the backend keeps one (the tests read it back).
void Note(const Event &event) {
  if (backend::TheAudio().RecordsCalls()) Record(event);
}

// How far PlaySound may read an image: to the end of the embedded resource holding it, or
// as far as its own header says when it lies elsewhere.
size_t ImageLimit(const void *image) {
  auto p = reinterpret_cast<uintptr_t>(image);
  for (unsigned i = 0; i < kEmbeddedResourceCount; i++) {
    auto begin = reinterpret_cast<uintptr_t>(kEmbeddedResources[i].data);
    if (p >= begin && p < begin + kEmbeddedResources[i].size)
      return begin + kEmbeddedResources[i].size - p;
  }
  return kMaxWaveImage;
}

ClipRef AtOutputRate(const std::vector<float> &samples, int rate, const Mixer &mixer, bool loop) {
  auto clip = std::make_shared<Clip>();
  clip->rate = mixer.OutputRate();
  clip->samples = Resample(samples, rate, clip->rate, loop);
  return clip;
}

void StopEffect() {
  Note({ClockPeek(), EventKind::Stop, nullptr, 0, 0});
  if (Mixer *m = Output()) {
    m->StopEffect();  // the sound playing fades out
    Heard(m);
  }
}

bool EffectPlaying() {
  if (Mixer *m = Output()) return m->EffectPlaying();
  return RecordedEffectAt(ClockPeek()) != nullptr;
}

}  // namespace
}  // namespace tbw::sound

using namespace tbw::sound;

BOOL WINAPI PlaySoundA(LPCSTR pszSound, HMODULE hmod, DWORD fdwSound) {
  (void)hmod;  // only images in memory are played; names need no module
  if (!pszSound) {
    StopEffect();
    return TRUE;
  }
  if (!(fdwSound & SND_MEMORY)) return FALSE;  // sound names and files are not provided
  const bool loop = (fdwSound & SND_LOOP) != 0;
  if (loop && !(fdwSound & SND_ASYNC)) return FALSE;  // a loop never ends: it must be async
  if ((fdwSound & SND_NOSTOP) && EffectPlaying()) return FALSE;

  WaveFormat wave;
  if (!ParseWaveImage(pszSound, ImageLimit(pszSound), &wave)) {
    StopEffect();  // like any play, a refused one ends the sound that was playing
    return FALSE;
  }
  const uint32_t durationMs =
      static_cast<uint32_t>(static_cast<uint64_t>(wave.frames) * 1000 / wave.samplesPerSec);
  Note({tbw::ClockPeek(), loop ? EventKind::Loop : EventKind::Play, pszSound, durationMs, 0});
  Mixer *mixer = Output();
  if (!mixer) return TRUE;  // no audio output: silence
  mixer->PlayEffect(AtOutputRate(DecodeMono(wave), wave.samplesPerSec, *mixer, loop), loop);
  Heard(mixer);
  if (!(fdwSound & SND_ASYNC)) {
    // Synchronous: wait for the end (bounded by the clip's length and a little more).
    uint32_t until = tbw::backend::RealMs() + durationMs + 500;
    while (mixer->EffectPlaying() && static_cast<int32_t>(until - tbw::backend::RealMs()) > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return TRUE;
}

BOOL WINAPI MessageBeep(UINT uType) {
  Note({tbw::ClockPeek(), EventKind::Beep, nullptr, 0, uType});
  if (Mixer *mixer = Output()) {
    ClipRef beep = BeepClip(uType);
    mixer->PlayBeep(AtOutputRate(beep->samples, beep->rate, *mixer, false));
    Heard(mixer);
  }
  return TRUE;
}
