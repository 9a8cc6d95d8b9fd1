// PlaySoundA and MessageBeep under the headless backend.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "common/sound_fixture.h"
#include "common/wave_builder.h"
#include "harness/harness.h"
#include "harness/sound_log.h"
#include "winapi.h"

namespace {

const DWORD kOnce = SND_ASYNC | SND_MEMORY;
const DWORD kLoop = SND_ASYNC | SND_MEMORY | SND_LOOP;

LPCSTR Image(const std::vector<uint8_t> &v) { return reinterpret_cast<LPCSTR>(v.data()); }

using Player = RecordedSoundTest;

}  // namespace

TEST_F(Player, EachPlayReplacesTheSoundAndALoopRunsUntilStopped) {
  // An output that would open anywhere, were the player to try one under the headless backend.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  std::vector<uint8_t> once = SilentWave(100), loop = SilentWave(50);
  const uint32_t t0 = tbh::Now();
  EXPECT_TRUE(PlaySoundA(Image(once), nullptr, kOnce));
  EXPECT_EQ(tbh::SoundPlayingAt(t0 + 99), once.data());
  EXPECT_EQ(tbh::SoundPlayingAt(t0 + 100), nullptr);  // a clip played once ends by itself

  tbh::Advance(40);
  EXPECT_TRUE(PlaySoundA(Image(loop), nullptr, kLoop));
  EXPECT_EQ(tbh::SoundPlayingAt(t0 + 60), loop.data());  // the first clip was cut off
  EXPECT_EQ(tbh::SoundPlayingAt(t0 + 60000), loop.data());

  tbh::Advance(5000);
  EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
  EXPECT_EQ(tbh::SoundPlayingNow(), nullptr);

  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // recorded only: no audio device in tests

  std::vector<tbh::SoundEvent> events = tbh::SoundEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, tbh::SoundKind::Play);
  EXPECT_EQ(events[0].tick, t0);
  EXPECT_EQ(events[0].image, once.data());
  EXPECT_EQ(events[0].durationMs, 100u);
  EXPECT_EQ(events[1].kind, tbh::SoundKind::Loop);
  EXPECT_EQ(events[1].tick, t0 + 40);
  EXPECT_EQ(events[2].kind, tbh::SoundKind::Stop);
  EXPECT_EQ(events[2].tick, t0 + 5040);
}

TEST_F(Player, ANextPlayEndsALoop) {
  std::vector<uint8_t> loop = SilentWave(50), once = SilentWave(200, 8);
  PlaySoundA(Image(loop), nullptr, kLoop);
  tbh::Advance(300);
  PlaySoundA(Image(once), nullptr, kOnce);
  EXPECT_EQ(tbh::SoundPlayingAt(tbh::Now() + 150), once.data());
  EXPECT_EQ(tbh::SoundPlayingAt(tbh::Now() + 250), nullptr);
}

TEST_F(Player, MalformedImagesAreRefusedAndEndTheSoundPlaying) {
  using Image8 = std::vector<uint8_t>;
  const Image8 samples(400, 0);
  WaveSpec good;
  auto withSpec = [&](std::function<void(WaveSpec &)> change) {
    WaveSpec s = good;
    change(s);
    return Riff({{"fmt ", FmtBody(s)}, {"data", samples}});
  };
  auto patched = [&](size_t at, const char *bytes) {
    Image8 v = Riff({{"fmt ", FmtBody(good)}, {"data", samples}});
    std::memcpy(&v[at], bytes, std::strlen(bytes));
    return v;
  };
  struct Case {
    const char *what;
    Image8 image;
  };
  const Case cases[] = {
      {"not RIFF", patched(0, "RIFX")},
      {"not WAVE", patched(8, "AVI ")},
      {"no format", Riff({{"data", samples}})},
      {"data before format", Riff({{"data", samples}, {"fmt ", FmtBody(good)}})},
      {"no data", Riff({{"fmt ", FmtBody(good)}, {"LIST", Image8(8, 0)}})},
      {"format too short", withSpec([](WaveSpec &s) { s.fmtSize = 14; })},
      {"compressed", withSpec([](WaveSpec &s) { s.formatTag = 2; })},
      {"no channels", withSpec([](WaveSpec &s) { s.channels = 0; })},
      {"three channels", withSpec([](WaveSpec &s) { s.channels = 3; })},
      {"24-bit", withSpec([](WaveSpec &s) { s.bits = 24; })},
      {"rate 0", withSpec([](WaveSpec &s) { s.rate = 0; })},
      {"wrong block size", withSpec([](WaveSpec &s) { s.blockAlign = 3; })},
      {"format chunk past the end", patched(16, "\xF0\xFF\x00\x00")},
      {"RIFF header only", Image8{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
  };
  std::vector<uint8_t> loop = SilentWave(50);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    tbh::ClearSoundEvents();
    ASSERT_TRUE(PlaySoundA(Image(loop), nullptr, kLoop));
    EXPECT_FALSE(PlaySoundA(Image(c.image), nullptr, kOnce));
    EXPECT_EQ(tbh::SoundPlayingNow(), nullptr);
    ASSERT_EQ(tbh::SoundEvents().size(), 2u);
    EXPECT_EQ(tbh::SoundEvents()[1].kind, tbh::SoundKind::Stop);
  }
}

TEST_F(Player, ImagesWithExtraChunksStereoOrAShortDataChunkStillPlay) {
  WaveSpec stereo, eightBit;
  stereo.channels = 2;
  eightBit.bits = 8;
  struct Case {
    const char *what;
    std::vector<uint8_t> image;
    uint32_t ms;
  };
  std::vector<uint8_t> shortData = SilentWave(100);
  shortData[40] += 100;  // the data chunk claims 100 bytes more than the image holds
  const Case cases[] = {
      {"odd 8-bit data, padded",
       Riff({{"fmt ", FmtBody(eightBit)}, {"data", std::vector<uint8_t>(2205, 128)}}), 100},
      {"a chunk before the format",
       Riff({{"LIST", std::vector<uint8_t>(5, 1)},
             {"fmt ", FmtBody(WaveSpec{})},
             {"data", std::vector<uint8_t>(4410, 0)}}),
       100},
      {"stereo", Riff({{"fmt ", FmtBody(stereo)}, {"data", std::vector<uint8_t>(8820, 0)}}), 100},
      {"data chunk cut short", shortData, 100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    tbh::ClearSoundEvents();
    EXPECT_TRUE(PlaySoundA(Image(c.image), nullptr, kOnce));
    ASSERT_EQ(tbh::SoundEvents().size(), 1u);
    EXPECT_EQ(tbh::SoundEvents()[0].kind, tbh::SoundKind::Play);
    EXPECT_EQ(tbh::SoundEvents()[0].durationMs, c.ms);
  }
}

TEST_F(Player, FlagsBeyondTheAsynchronousMemoryForm) {
  std::vector<uint8_t> clip = SilentWave(100);
  // A loop must be asynchronous, and only images in memory are played: both refused as is.
  EXPECT_FALSE(PlaySoundA(Image(clip), nullptr, SND_MEMORY | SND_LOOP));
  EXPECT_FALSE(PlaySoundA("SystemAsterisk", nullptr, SND_ASYNC));
  EXPECT_TRUE(tbh::SoundEvents().empty());

  // SND_NOSTOP yields to a sound that is playing, and plays once it has ended.
  ASSERT_TRUE(PlaySoundA(Image(clip), nullptr, kOnce));
  tbh::Advance(50);
  EXPECT_FALSE(PlaySoundA(Image(clip), nullptr, kOnce | SND_NOSTOP));
  EXPECT_EQ(tbh::SoundEvents().size(), 1u);
  tbh::Advance(60);
  EXPECT_TRUE(PlaySoundA(Image(clip), nullptr, kOnce | SND_NOSTOP));
  EXPECT_EQ(tbh::SoundEvents().size(), 2u);
}

TEST_F(Player, AMessageBeepHasItsOwnVoice) {
  std::vector<uint8_t> loop = SilentWave(50);
  PlaySoundA(Image(loop), nullptr, kLoop);
  tbh::Advance(10);
  EXPECT_TRUE(MessageBeep(MB_ICONERROR));
  EXPECT_TRUE(MessageBeep(0));
  EXPECT_EQ(tbh::SoundPlayingNow(), loop.data());  // the effect goes on
  std::vector<tbh::SoundEvent> events = tbh::SoundEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].kind, tbh::SoundKind::Beep);
  EXPECT_EQ(events[1].beepType, unsigned(MB_ICONERROR));
  EXPECT_EQ(events[2].beepType, 0u);
}
