// MIDI output: the devices, the capability record's Windows layout, and the handles it refuses.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "harness/harness.h"
#include "harness/midi_log.h"
#include "winapi.h"

namespace {

static_assert(sizeof(MIDIOUTCAPSA) == 52);
static_assert(offsetof(MIDIOUTCAPSA, szPname) == 8);
static_assert(offsetof(MIDIOUTCAPSA, wTechnology) == 40);
static_assert(offsetof(MIDIOUTCAPSA, dwSupport) == 48);

TEST(MidiOut, TheSynthesizerIsDeviceZeroAndTheMapperLeadsThere) {
  tbh::Reset();
  ASSERT_EQ(1u, midiOutGetNumDevs());
  MIDIOUTCAPSA caps;
  memset(&caps, 0xAA, sizeof caps);
  ASSERT_EQ(unsigned{MMSYSERR_NOERROR}, midiOutGetDevCapsA(0, &caps, sizeof caps));
  EXPECT_LT(strlen(caps.szPname), size_t{MAXPNAMELEN});
  EXPECT_EQ(nullptr, strstr(caps.szPname, "401"));
  EXPECT_EQ(0xFFFFu, caps.wChannelMask);
  EXPECT_EQ(unsigned{MMSYSERR_BADDEVICEID}, midiOutGetDevCapsA(1, &caps, sizeof caps));

  for (UINT id : {0u, static_cast<UINT>(MIDI_MAPPER)}) {
    HMIDIOUT h = NULL;
    ASSERT_EQ(unsigned{MMSYSERR_NOERROR}, midiOutOpen(&h, id, 0, 0, CALLBACK_NULL));
    EXPECT_EQ(unsigned{MMSYSERR_NOERROR}, midiOutShortMsg(h, 0x403C90));
    EXPECT_EQ(unsigned{MMSYSERR_NOERROR}, midiOutReset(h));
    EXPECT_EQ(unsigned{MMSYSERR_NOERROR}, midiOutClose(h));
  }
  HMIDIOUT h = reinterpret_cast<HMIDIOUT>(1);
  EXPECT_EQ(unsigned{MMSYSERR_BADDEVICEID}, midiOutOpen(&h, 3, 0, 0, CALLBACK_NULL));
  EXPECT_EQ(nullptr, h);
}

TEST(MidiOut, NullAndClosedHandlesAreRefusedWithoutEffect) {
  tbh::Reset();
  HMIDIOUT h = NULL;
  ASSERT_EQ(unsigned{MMSYSERR_NOERROR}, midiOutOpen(&h, 0, 0, 0, CALLBACK_NULL));
  ASSERT_EQ(unsigned{MMSYSERR_NOERROR}, midiOutClose(h));
  for (HMIDIOUT bad : {static_cast<HMIDIOUT>(NULL), h, reinterpret_cast<HMIDIOUT>(0x1234)}) {
    EXPECT_EQ(unsigned{MMSYSERR_INVALHANDLE}, midiOutShortMsg(bad, 0x403C90));
    EXPECT_EQ(unsigned{MMSYSERR_INVALHANDLE}, midiOutReset(bad));
    EXPECT_EQ(unsigned{MMSYSERR_INVALHANDLE}, midiOutClose(bad));
  }
  EXPECT_TRUE(tbh::MidiMessagesSent().empty());
}

TEST(MidiOut, PretendDevices) {
  tbh::Reset();
  tbh::SetFakeMidiDevices({{"MPU-401"}, {"Unreadable", true}, {"Busy", false, true}}, true);
  ASSERT_EQ(3u, midiOutGetNumDevs());
  MIDIOUTCAPSA caps;
  ASSERT_EQ(unsigned{MMSYSERR_NOERROR}, midiOutGetDevCapsA(0, &caps, sizeof caps));
  EXPECT_STREQ("MPU-401", caps.szPname);
  EXPECT_NE(unsigned{MMSYSERR_NOERROR}, midiOutGetDevCapsA(1, &caps, sizeof caps));
  HMIDIOUT h;
  EXPECT_NE(unsigned{MMSYSERR_NOERROR}, midiOutOpen(&h, 2, 0, 0, CALLBACK_NULL));
  EXPECT_NE(unsigned{MMSYSERR_NOERROR}, midiOutOpen(&h, MIDI_MAPPER, 0, 0, CALLBACK_NULL));
  ASSERT_EQ(unsigned{MMSYSERR_NOERROR}, midiOutOpen(&h, 0, 0, 0, CALLBACK_NULL));
  midiOutClose(h);
}

}  // namespace
