// The first sound of the process through an output that sleeps in silence: as a woken
// output does, this one pulls a buffer from its sources the moment it is woken (a source
// added, or Wake), so what that buffer holds is what a person hears first.
#include <gtest/gtest.h>

#include <vector>

#include "backend/driver.h"
#include "common/wave_builder.h"
#include "winapi.h"

namespace {

class WokenOutput final : public tbw::backend::Audio {
 public:
  int Open(const char *) override { return 22050; }
  void AddSource(tbw::backend::AudioSource *source) override {
    sources_.push_back(source);
    Wake();
  }
  void Wake() override {
    std::vector<float> buffer(kFrames * 2, 0.0f);
    for (tbw::backend::AudioSource *s : sources_) s->MixInto(buffer.data(), kFrames, 2);
    buffers.push_back(buffer);
  }
  bool RecordsCalls() override { return false; }

  static constexpr int kFrames = 256;
  std::vector<std::vector<float>> buffers;  // one per wake, in order

 private:
  std::vector<tbw::backend::AudioSource *> sources_;
};

// 100 ms of a loud constant level at 22050 Hz.
std::vector<uint8_t> LoudWave() {
  WaveSpec s;
  std::vector<uint8_t> data;
  for (int i = 0; i < 2205; i++) PutLe(data, 16000, 2);
  return Riff({{"fmt ", FmtBody(s)}, {"data", data}});
}

float Peak(const std::vector<float> &buffer) {
  float peak = 0;
  for (float v : buffer) peak = std::max(peak, v);
  return peak;
}

TEST(FirstSound, TheBufferTheFirstPlayWakesHoldsItsSound) {
  auto *output = new WokenOutput;  // the mixer may use it until the process ends
  tbw::backend::UseAudioOutput(output);
  const std::vector<uint8_t> wave = LoudWave();
  ASSERT_TRUE(PlaySoundA(reinterpret_cast<LPCSTR>(wave.data()), nullptr, SND_ASYNC | SND_MEMORY));
  ASSERT_FALSE(output->buffers.empty()) << "the play woke the output";
  EXPECT_GT(Peak(output->buffers.front()), 0.4f) << "the first buffer after the wake";
  ASSERT_TRUE(PlaySoundA(reinterpret_cast<LPCSTR>(wave.data()), nullptr, SND_ASYNC | SND_MEMORY));
  EXPECT_GT(Peak(output->buffers.back()), 0.4f) << "a later play's buffer";
}

}  // namespace
