// The sound player: what one play call costs with an audio output (parse, decode and
// resample a start sound), and the audio thread's mixing of one output buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "winmm/resample.h"
#include "winmm/sound_mixer.h"
#include "winmm/wave_image.h"

namespace {

std::vector<uint8_t> ReadGenerated(const char *name) {
  std::vector<uint8_t> bytes;
  std::string path = std::string(TB_GEN_DIR) + "/sounds/" + name;
  if (FILE *f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  return bytes;
}

void BM_PrepareStartSound(benchmark::State &state) {
  std::vector<uint8_t> image = ReadGenerated("05.wav");
  for (auto _ : state) {
    tbw::sound::WaveFormat wave;
    if (!tbw::sound::ParseWaveImage(image.data(), image.size(), &wave)) {
      state.SkipWithError("no clip");
      break;
    }
    std::vector<float> out =
        tbw::sound::Resample(tbw::sound::DecodeMono(wave), wave.samplesPerSec, 48000, false);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PrepareStartSound)->Unit(benchmark::kMicrosecond);

void BM_MixOneBuffer(benchmark::State &state) {
  tbw::sound::Mixer mixer(48000);
  auto loop = std::make_shared<tbw::sound::Clip>();
  loop->rate = 48000;
  loop->samples.assign(2399, 0.1f);
  mixer.PlayEffect(loop, true);
  mixer.PlayBeep(loop);
  std::vector<float> out(512 * 2);
  for (auto _ : state) {
    mixer.Render(out.data(), 512, 2);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixOneBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace
