// Starting, stopping and switching the music thousands of times while the timer's callbacks
// play and loop: nothing may run under a file being replaced or freed (built and run under
// ThreadSanitizer as well), and every stop leaves no timer behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "harness/harness.h"
#include "harness/midi_log.h"
#include "sound/midi_bytes.h"
#include "sound/midi_player.h"
#include "sound/music.h"

using namespace midibytes;

namespace {

TEST(PlaybackStress, StartStopAndSwitchWhileCallbacksRun) {
  tbh::Reset();
  char templ[] = "/tmp/tb-stress-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(templ));
  const std::string dir = templ;
  // A file that ends after a few periods, so that the callbacks loop it all the time, and a
  // longer one with a tempo change.
  const std::string shortFile = dir + "/short.mid", longFile = dir + "/long.mid";
  WriteFile(shortFile,
            Smf(0, 500, {Bytes{0x00, 0x90, 0x3C, 0x40, 0x02, 0x3C, 0x00} + kEndOfTrack}));
  WriteFile(longFile, Smf(1, 500,
                          {Bytes{0x05, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90} + kEndOfTrack,
                           Bytes{0x00, 0xC0, 0x05, 0x00, 0x90, 0x40, 0x50, 0x0A, 0x80, 0x40, 0x00} +
                               kEndOfTrack}));
  static std::string names[2];
  names[0] = shortFile;
  names[1] = longFile;

  MIDIMESSAGES player;
  std::mt19937 random(11);
  for (int i = 0; i < 3000; i++) {
    switch (random() % 5) {
      case 0:
        player.CloseDevice();
        break;
      case 1:
        player.User_Opendevice(NULL);
        break;
      default:
        player.PlayFile(names[random() % 2].c_str());
        break;
    }
    if (random() % 8 == 0) std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
  }
  player.CloseDevice();
  EXPECT_EQ(0u, player.objFile.bTimerRunning);
  EXPECT_EQ(nullptr, player.objFile.pTracks);
  const uint64_t now = tbh::TimerPeriods();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(now, tbh::TimerPeriods()) << "no timer left running";
  int begins = 0, ends = 0;
  for (const tbh::TimerCall &c : tbh::TimerCalls()) {
    begins += c.kind == tbh::TimerCallKind::BeginPeriod;
    ends += c.kind == tbh::TimerCallKind::EndPeriod;
  }
  EXPECT_EQ(begins, ends);
  EXPECT_GT(begins, 100);
  std::filesystem::remove_all(dir);
}

// Windows' timeKillEvent does not wait for a callback under way. Closing at random moments,
// some of them while the music restarts its loop, must then neither free the file under a
// callback (the sanitizers see it) nor leave a timer running. The file's thousand tracks make
// every callback long enough to be met; its pass lasts 250 periods, the shortest there is.
TEST(PlaybackStress, ClosesWhileCallbacksRunWhenKillsDoNotWait) {
  tbh::Reset();
  tbh::TimerKillWaits(false);
  char templ[] = "/tmp/tb-stress-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(templ));
  const std::string dir = templ, path = dir + "/many.mid";
  Bytes file = Header(1, 1000, 500);
  for (int t = 0; t < 1000; t++)
    file = file + Chunk(Bytes{0x00, 0x90, static_cast<uint8_t>(0x20 + t % 64), 0x40, 0x81, 0x7A,
                              static_cast<uint8_t>(0x20 + t % 64), 0x00} +
                        kEndOfTrack);
  WriteFile(path, file);

  MIDIMESSAGES player;
  std::mt19937 random(5);
  for (int i = 0; i < 100; i++) {
    player.User_Opendevice(NULL);
    player.PlayFile(path.c_str());
    const unsigned us = i % 8 == 7 ? 245000 + random() % 15000 : random() % 3000;
    std::this_thread::sleep_for(std::chrono::microseconds(us));
    player.CloseDevice();
    ASSERT_EQ(0u, tbh::TimersNotKilled()) << "a timer left running by close " << i;
    ASSERT_EQ(nullptr, player.objFile.pTracks) << "close " << i;
  }
  std::filesystem::remove_all(dir);
}

// The manager's activations, one after another or with deactivations between, while the
// music loops on the timer thread and rereads the path the activations rebuild.
TEST(PlaybackStress, ActivationsWhileTheMusicLoops) {
  tbh::Reset();
  char templ[] = "/tmp/tb-stress-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(templ));
  const std::filesystem::path home = std::filesystem::current_path();
  ASSERT_EQ(0, chdir(templ));
  WriteFile("tintabel3.mid",
            Smf(0, 500, {Bytes{0x00, 0x90, 0x3C, 0x40, 0x01, 0x3C, 0x00} + kEndOfTrack}));
  MidiManager.InitializedMIDI();
  std::mt19937 random(7);
  for (int i = 0; i < 1500; i++) {
    MidiManager.ActivateApp(random() % 4 != 0, NULL);
    if (random() % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
  }
  MidiManager.StopMusic();
  const uint64_t now = tbh::TimerPeriods();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(now, tbh::TimerPeriods()) << "no timer left running";
  ASSERT_EQ(0, chdir(home.c_str()));
  std::filesystem::remove_all(templ);
}

}  // namespace
