// The player through the headless backend: exactly the messages a file holds, at the timer
// periods its delta times and tempo give, the restart after the last End of Track, and the
// stops that must silence it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "harness/harness.h"
#include "app/base/settings.h"
#include "harness/midi_log.h"
#include "sound/midi_bytes.h"
#include "sound/midi_player.h"

using namespace midibytes;

namespace {

// Division 500 at the default tempo gives exactly one tick per 1 ms period, and two ticks
// after the change to 250000 (exact in float, so the periods below are exact too).
const Bytes kTempoTrack = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 500000
                           0x64, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90,  // at 100: 250000
                           0x00, 0xFF, 0x2F, 0x00};
const Bytes kNoteTrack = {0x00, 0xC0, 0x05,        // program 5
                          0x00, 0x90, 0x3C, 0x40,  // note on
                          0x32, 0x3C, 0x00,        // at 50, running status: note off by velocity 0
                          0x32, 0x40, 0x50,        // at 100, running status: another note on
                          0x64, 0x80, 0x40, 0x00,  // at 150 ticks = 100 + 50 periods
                          0x00, 0xFF, 0x2F, 0x00};

struct Sent {
  uint64_t period;  // timer period of the pass, from 1
  uint32_t word;
  bool operator==(const Sent &o) const { return period == o.period && word == o.word; }
};
std::ostream &operator<<(std::ostream &os, const Sent &s) {
  return os << "{" << s.period << ", 0x" << std::hex << s.word << std::dec << "}";
}

bool WaitFor(const std::function<bool()> &done) {
  for (int i = 0; i < 5000; i++) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

class MidiPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tbh::Reset();
    char templ[] = "/tmp/tb-player-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(templ));
    dir_ = templ;
    path_ = dir_ + "/music.mid";
  }
  void TearDown() override {
    player_.CloseDevice();
    std::filesystem::remove_all(dir_);
  }
  void Open() {
    player_.User_Opendevice(NULL);
    ASSERT_NE(nullptr, player_.objFile.hMidiOut);
    tbh::ClearMidiRecords();
  }
  std::vector<Sent> SentSince(uint64_t start) {
    std::vector<Sent> out;
    for (const tbh::MidiCall &c : tbh::MidiMessagesSent()) out.push_back({c.tick - start, c.value});
    return out;
  }
  // Plays `file` from a fresh device until `n` messages have gone out; what was sent, by the
  // period of the pass.
  std::vector<Sent> PlayUntilSent(const Bytes &file, size_t n) {
    WriteFile(path_, file);
    Open();
    const uint64_t start = tbh::TimerPeriods();
    player_.PlayFile(path_.c_str());
    EXPECT_TRUE(WaitFor([&] { return tbh::MidiMessagesSent().size() >= n; }));
    player_.CloseDevice();
    std::vector<Sent> sent = SentSince(start);
    sent.resize(std::max(sent.size(), n));
    return sent;
  }
  size_t Count(tbh::TimerCallKind kind) {
    size_t n = 0;
    for (const tbh::TimerCall &c : tbh::TimerCalls()) n += c.kind == kind;
    return n;
  }

  MIDIMESSAGES player_;
  std::string dir_, path_;
};

TEST_F(MidiPlayerTest, PlaysEveryMessageAtItsPeriodAndStartsOverAfterTheLastEndOfTrack) {
  const uint64_t start = tbh::TimerPeriods();
  const std::vector<Sent> sent = PlayUntilSent(Smf(1, 500, {kTempoTrack, kNoteTrack}), 7);
  // The pass of 151 periods waits out the shortest pass, 250 periods, before it starts over.
  const std::vector<Sent> want = {{1, 0x05C0},     {1, 0x403C90}, {51, 0x003C90}, {101, 0x504090},
                                  {151, 0x004080}, {251, 0x05C0}, {251, 0x403C90}};
  ASSERT_GE(sent.size(), want.size());
  EXPECT_EQ(want, std::vector<Sent>(sent.begin(), sent.begin() + 7));

  // The restart resets the device in the pass's last period, before the new pass.
  uint64_t firstReset = 0;
  for (const tbh::MidiCall &c : tbh::MidiCalls())
    if (c.kind == tbh::MidiCallKind::Reset && !firstReset) firstReset = c.tick - start;
  EXPECT_EQ(250u, firstReset);
  // Every timeBeginPeriod has its timeEndPeriod, and every timer was killed.
  EXPECT_EQ(Count(tbh::TimerCallKind::BeginPeriod), Count(tbh::TimerCallKind::EndPeriod));
  EXPECT_GE(Count(tbh::TimerCallKind::SetEvent), 2u);
  const uint64_t after = tbh::TimerPeriods();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(after, tbh::TimerPeriods()) << "no timer runs after CloseDevice";
}

TEST_F(MidiPlayerTest, OpeningSendsSixteenProgramChangesTenMillisecondsApart) {
  player_.User_Opendevice(NULL);
  std::vector<tbh::MidiCall> calls = tbh::MidiCalls();
  ASSERT_EQ(18u, calls.size());
  EXPECT_EQ(tbh::MidiCallKind::Open, calls[0].kind);
  EXPECT_EQ(tbh::MidiCallKind::Reset, calls[1].kind);
  for (int ch = 0; ch < 16; ch++) {
    EXPECT_EQ(0xC0u | ch, calls[2 + ch].value);
    if (ch) {
      EXPECT_EQ(10u, calls[2 + ch].clock - calls[1 + ch].clock);
    }
  }
}

TEST_F(MidiPlayerTest, AMusicVolumeScalesTheNoteOnVelocitiesOnly) {
  nMusicVolume = 50;
  const Bytes quiet = {0x00, 0x90, 0x3E, 0x01,  // the quietest note stays a note
                       0x00, 0xFF, 0x2F, 0x00};
  const std::vector<Sent> sent = PlayUntilSent(Smf(1, 500, {kTempoTrack, kNoteTrack, quiet}), 6);
  // Program change, note off by velocity 0 and the note off's own velocity pass unchanged.
  const std::vector<Sent> want = {{1, 0x05C0},    {1, 0x203C90},   {1, 0x013E90},
                                  {51, 0x003C90}, {101, 0x284090}, {151, 0x004080}};
  EXPECT_EQ(want, sent);
}

TEST_F(MidiPlayerTest, ATempoEventShorterThanThreeBytesIsSkipped) {
  // Read as three bytes, the short tempo would swallow the status of the note after it.
  WriteFile(path_, Smf(0, 500,
                       {Bytes{0x00, 0xFF, 0x51, 0x02, 0x00, 0x10, 0x0A, 0x90, 0x3C, 0x40, 0x00,
                              0xFF, 0x2F, 0x00}}));
  Open();
  const uint64_t start = tbh::TimerPeriods();
  player_.PlayFile(path_.c_str());
  ASSERT_TRUE(WaitFor([&] { return !tbh::MidiMessagesSent().empty(); }));
  player_.CloseDevice();
  EXPECT_EQ((Sent{11, 0x403C90}), SentSince(start)[0]) << "tempo unchanged, the note whole";
}

TEST_F(MidiPlayerTest, AFileWithoutTracksStartsNoTimer) {
  WriteFile(path_, Header(1, 0, 96));
  Open();
  player_.PlayFile(path_.c_str());
  EXPECT_EQ(0u, Count(tbh::TimerCallKind::SetEvent));
  EXPECT_EQ(0u, player_.objFile.bTimerRunning);
}

// A pass shorter than 250 periods starts over once 250 have gone by, so that a file that ends at
// once is not reread at every period; a longer one starts over right after its last event.
TEST_F(MidiPlayerTest, APassStartsOverAfterTwoHundredAndFiftyPeriodsAtTheSoonest) {
  struct Case {
    const char *what;
    Bytes track;
    uint64_t restart;  // the period of the new pass's first note
  } cases[] = {
      {"an empty pass", Bytes{0x00, 0x90, 0x3C, 0x40} + kEndOfTrack, 251},
      {"a pass of 301 periods", Bytes{0x00, 0x90, 0x3C, 0x40, 0x82, 0x2C, 0xFF, 0x2F, 0x00}, 302},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Sent> sent = PlayUntilSent(Smf(0, 500, {c.track}), 2);
    EXPECT_EQ((Sent{1, 0x403C90}), sent[0]);
    EXPECT_EQ((Sent{c.restart, 0x403C90}), sent[1]);
  }
}

// A tempo of 0 makes the tick step endless and a division of 0 makes it nothing: neither file
// can be played. Such a file falls silent where it stands and is not read again.
TEST_F(MidiPlayerTest, ATempoOrDivisionOfZeroIsSilenceWithoutRereading) {
  const Bytes note = {0x00, 0x90, 0x3C, 0x40};
  const Bytes tempoZero = {0x0A, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00};
  const Bytes later = {0x0A, 0x90, 0x40, 0x40};
  struct Case {
    const char *what;
    Bytes file;
    std::vector<uint32_t> sent;  // the messages heard before the silence
  } cases[] = {
      {"tempo 0 after a note", Smf(0, 500, {note + tempoZero + later + kEndOfTrack}), {0x403C90}},
      {"tempo 0 in one track, notes in another",
       Smf(1, 500, {tempoZero + kEndOfTrack, note + later + later + kEndOfTrack}),
       {0x403C90}},
      {"division 0", Smf(0, 0, {note + later + kEndOfTrack}), {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(path_, c.file);
    Open();
    player_.PlayFile(path_.c_str());
    const bool timed = !c.sent.empty();
    if (timed) {
      ASSERT_TRUE(WaitFor([&] { return Count(tbh::TimerCallKind::EndPeriod) == 1; }));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(0u, tbh::TimersNotKilled()) << "the timer has ended";
    EXPECT_EQ(timed ? 1u : 0u, Count(tbh::TimerCallKind::SetEvent)) << "the file is not reread";
    EXPECT_EQ(Count(tbh::TimerCallKind::BeginPeriod), Count(tbh::TimerCallKind::EndPeriod));
    std::vector<uint32_t> sent;
    for (const tbh::MidiCall &m : tbh::MidiMessagesSent()) sent.push_back(m.value);
    EXPECT_EQ(c.sent, sent);
    if (timed) {
      EXPECT_EQ(tbh::MidiCallKind::Reset, tbh::MidiCalls().back().kind) << "silenced";
    }
    player_.CloseDevice();
  }
}

TEST_F(MidiPlayerTest, AFailedLoadLeavesThePlaybackUnderWay) {
  WriteFile(path_, Smf(1, 500, {kTempoTrack, kNoteTrack}));
  Open();
  player_.PlayFile(path_.c_str());
  const std::string missing = dir_ + "/missing.mid";
  player_.PlayFile(missing.c_str());
  EXPECT_EQ(path_, player_.pszFileName);
  EXPECT_EQ(1u, player_.objFile.bTimerRunning);
  const uint64_t now = tbh::TimerPeriods();
  EXPECT_TRUE(WaitFor([&] { return tbh::TimerPeriods() > now + 5; })) << "the music goes on";
}

TEST_F(MidiPlayerTest, AFileGoneByTheLoopLeavesTheMusicSilent) {
  WriteFile(path_, Smf(1, 500, {kTempoTrack, kNoteTrack}));
  Open();
  player_.PlayFile(path_.c_str());
  std::filesystem::remove(path_);
  // The last callback kills its own timer; the reload fails and starts no other.
  ASSERT_TRUE(WaitFor([&] { return Count(tbh::TimerCallKind::KillEvent) >= 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const uint64_t now = tbh::TimerPeriods();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(now, tbh::TimerPeriods());
  EXPECT_EQ(1u, Count(tbh::TimerCallKind::SetEvent));
}

TEST_F(MidiPlayerTest, WithoutADeviceCloseStillStopsTheTimer) {
  tbh::SetFakeMidiDevices({{"Broken", false, true}}, /*mapperOpenFails=*/true);
  player_.User_Opendevice(NULL);
  EXPECT_EQ(-2, player_.nDeviceID);
  EXPECT_EQ(nullptr, player_.objFile.hMidiOut);
  WriteFile(path_, Smf(1, 500, {kTempoTrack, kNoteTrack}));
  player_.PlayFile(path_.c_str());
  ASSERT_TRUE(WaitFor([&] { return tbh::TimerPeriods() > 2; }));
  for (const tbh::MidiCall &c : tbh::MidiCalls())
    if (c.kind == tbh::MidiCallKind::ShortMsg) {
      ASSERT_EQ(unsigned{MMSYSERR_INVALHANDLE}, c.result);
    }
  player_.CloseDevice();
  EXPECT_EQ(0u, player_.objFile.bTimerRunning);
  const uint64_t now = tbh::TimerPeriods();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(now, tbh::TimerPeriods());
}

}  // namespace
