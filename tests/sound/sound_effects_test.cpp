// The program's play, loop and stop calls on its sound table, as the player records them.
#include <gtest/gtest.h>

#include "common/clip_reader.h"
#include "common/sound_fixture.h"
#include "harness/harness.h"
#include "harness/sound_log.h"
#include "sound/sound_effects.h"
#include "winapi.h"

namespace {

using SoundEffects = RecordedSoundTest;

}  // namespace

TEST_F(SoundEffects, TheProgramPlaysLoopsAndStopsItsClipsFromTheTable) {
  LoadSoundEffects(GetModuleHandleA(nullptr));
  ASSERT_NE(lpSoundData[5], nullptr);
  // What a long fill does: its start sound, the loop taking over after 450 ms, then stop.
  PlaySoundEffect(5);
  tbh::Advance(451);
  LoopSoundEffect(FILL_LOOP_SOUND);
  EXPECT_EQ(tbh::SoundPlayingAt(tbh::Now() + 3000), lpSoundData[FILL_LOOP_SOUND]);
  tbh::Advance(2000);
  StopSoundEffect();
  EXPECT_EQ(tbh::SoundPlayingNow(), nullptr);

  std::vector<tbh::SoundEvent> events = tbh::SoundEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, tbh::SoundKind::Play);
  EXPECT_EQ(events[0].image, lpSoundData[5]);
  EXPECT_EQ(events[0].durationMs, static_cast<uint32_t>(ReadClip(5).Ms()));
  EXPECT_EQ(events[1].kind, tbh::SoundKind::Loop);
  EXPECT_EQ(events[1].image, lpSoundData[FILL_LOOP_SOUND]);
  EXPECT_EQ(events[1].tick - events[0].tick, 451u);
  EXPECT_EQ(events[2].kind, tbh::SoundKind::Stop);

  // A clip missing from the resources leaves a null slot: playing it only stops.
  LoopSoundEffect(WIPE_LOOP_SOUND);
  lpSoundData[PICK_SOUND] = nullptr;
  PlaySoundEffect(PICK_SOUND);
  EXPECT_EQ(tbh::SoundEvents().back().kind, tbh::SoundKind::Stop);
  EXPECT_EQ(tbh::SoundPlayingNow(), nullptr);
}
