// The WAVE parser on any image, and what playing an accepted one does with it: decoding to
// mono and resampling to an output rate, as a clip or a loop.
#include <cstddef>
#include <cstdint>

#include "winmm/resample.h"
#include "winmm/wave_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const uint8_t how = data[0];
  tbw::sound::WaveFormat wave;
  if (!tbw::sound::ParseWaveImage(data + 1, size - 1, &wave)) return 0;
  const std::vector<float> mono = tbw::sound::DecodeMono(wave);
  static const int kRates[] = {44100, 48000, 22050, 96000};
  tbw::sound::Resample(mono, wave.samplesPerSec, kRates[how & 3], (how & 4) != 0);
  return 0;
}
