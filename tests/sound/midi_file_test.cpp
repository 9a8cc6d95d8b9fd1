// The MIDI file loader: every message, the RIFF wrapper, the variable-length quantities and
// the header's limits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "sound/midi_bytes.h"
#include "sound/midi_file.h"

using namespace midibytes;

namespace {

class MidiFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/tb-midi-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(templ));
    dir_ = templ;
    memset(&file_, 0, sizeof file_);
  }
  void TearDown() override {
    FreeMidiFile(&file_);
    std::filesystem::remove_all(dir_);
  }
  // Loads `bytes` from a file; returns the message ("" on success).
  std::string Load(const Bytes &bytes) {
    const std::string path = dir_ + "/t.mid";
    WriteFile(path, bytes);
    FreeMidiFile(&file_);
    memset(&file_, 0, sizeof file_);
    const char *m = LoadMidiFile(path.c_str(), &file_);
    return m ? m : "";
  }
  std::string dir_;
  MIDIFILE file_;
};

const Bytes kNote = {0x00, 0x90, 0x3C, 0x40};
const Bytes kGoodTrack = kNote + kEndOfTrack;

struct Row {
  const char *name;
  Bytes file;
  const char *message;  // "" = loads
};

std::string TrackMessage(const char *text) {
  return std::string("Error encountered in file: ") + text;
}

// A valid file of exactly `total` bytes: one track holding a long text event.
Bytes FileOfSize(uint32_t total) {
  const uint32_t n = total - 33;
  Bytes events = {0x00,
                  0xFF,
                  0x01,
                  static_cast<uint8_t>(0x80 | (n >> 21 & 0x7F)),
                  static_cast<uint8_t>(0x80 | (n >> 14 & 0x7F)),
                  static_cast<uint8_t>(0x80 | (n >> 7 & 0x7F)),
                  static_cast<uint8_t>(n & 0x7F)};
  events.resize(events.size() + n, 'x');
  return Header(0, 1, 96) + Chunk(events + kEndOfTrack);
}

TEST_F(MidiFileTest, EachFileGivesItsMessage) {
  Bytes deltaOverflow;
  for (int i = 0; i < 9; i++)
    deltaOverflow = deltaOverflow + Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x40};
  const Bytes manyTracks0 = Header(0, 32768, 96) + Chunk(kGoodTrack);
  const Bytes manyTracks1 = Header(1, 40000, 96) + Chunk(kGoodTrack);
  const Row rows[] = {
      {"format 0", Smf(0, 96, {kGoodTrack}), ""},
      {"RIFF wrapper", Riff(Smf(0, 96, {kGoodTrack})), ""},
      {"second RIFF not unwrapped", Riff(Riff(Smf(0, 96, {kGoodTrack}))),
       "Error encountered when reading the MIDI header chunk."},
      {"short file", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0},
       "Error encountered when reading the MIDI file header."},
      {"short after RIFF", Riff(Bytes{'M', 'T', 'h', 'd'}),
       "Error encountered when reading the MIDI file header."},
      {"header length 7", Header(0, 1, 96, 7) + Chunk(kGoodTrack),
       "Error encountered when reading the MIDI header chunk."},
      {"not MThd", Bytes{'M', 'T', 'h', 'x', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96},
       "Error encountered when reading the MIDI header chunk."},
      {"SMPTE before format", Header(2, 1, 0xE728) + Chunk(kGoodTrack),
       "The SMPTE time codes used in this file are not supported by this program."},
      {"format 0 with 2 tracks", Smf(0, 96, {kGoodTrack, kGoodTrack}),
       "Error due to inconsistent information in MIDI header chunk."},
      {"format 3", Smf(3, 96, {kGoodTrack}),
       "Error due to inconsistent information in MIDI header chunk."},
      {"format 2", Smf(2, 96, {kGoodTrack}),
       "The format of this MIDI file is not supported by this program."},
      {"32768 tracks, format 0", manyTracks0,
       "Error due to inconsistent information in MIDI header chunk."},
      {"40000 tracks, format 1", manyTracks1,
       "Error encountered when allocating memory for this file."},
      {"0 tracks", Header(1, 0, 96), ""},
      {"other chunk between tracks",
       Header(1, 2, 96) + Chunk(kGoodTrack, "XTrk") + Chunk(kGoodTrack),
       "Error encountered when reading track chunk."},
      {"track shorter than its length", Header(0, 1, 96) + Bytes{'M', 'T', 'r', 'k', 0, 0, 0, 9, 0},
       "Error encountered when reading track chunk."},
      {"missing track", Header(1, 2, 96) + Chunk(kGoodTrack),
       "Error encountered when reading track chunk."},
      {"bytes after the last track", Smf(0, 96, {kGoodTrack}) + Bytes{1, 2, 3}, ""},
      {"events after End of Track", Smf(0, 96, {kGoodTrack + Bytes{0xF5, 0xF5}}), ""},
      {"empty track", Smf(0, 96, {Bytes{}}), "Track 0 Offset 0: Delta-time problem."},
      {"no End of Track", Smf(0, 96, {kNote}), "Track 0 Offset 4: Delta-time problem."},
      {"second track at fault", Smf(1, 96, {kGoodTrack, kNote}),
       "Track 1 Offset 4: Delta-time problem."},
      {"delta 80 80 80 80 01", Smf(0, 96, {Bytes{0x80, 0x80, 0x80, 0x80, 0x01, 0xFF, 0x2F, 0x00}}),
       ""},
      {"delta too long", Smf(0, 96, {Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x01} + kEndOfTrack}),
       "Track 0 Offset 5: Delta-time problem."},
      {"total ticks overflow", Smf(0, 96, {deltaOverflow + kEndOfTrack}),
       "Track 0 Offset 60: Total ticks can't fit in integer."},
      {"no first byte", Smf(0, 96, {Bytes{0x00}}), "Track 0 Offset 1: First byte problem."},
      {"no meta type", Smf(0, 96, {Bytes{0x00, 0xFF}}),
       "Track 0 Offset 2: Second byte problem on meta-event."},
      {"text meta length", Smf(0, 96, {Bytes{0x00, 0xFF, 0x01, 0x81}}),
       "Track 0 Offset 4: Variable-length problem on meta-event."},
      {"text meta data", Smf(0, 96, {Bytes{0x00, 0xFF, 0x01, 0x05, 'a'}}),
       "Track 0 Offset 5: Variable-length data on meta-event."},
      {"other meta length", Smf(0, 96, {Bytes{0x00, 0xFF, 0x58}}),
       "Track 0 Offset 3: Length problem on meta-event."},
      {"other meta data", Smf(0, 96, {Bytes{0x00, 0xFF, 0x58, 0x04, 4, 2}}),
       "Track 0 Offset 6: Data problem on meta-event."},
      {"tempo of 3 bytes",
       Smf(0, 96, {Bytes{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20} + kEndOfTrack}), ""},
      {"SysEx length", Smf(0, 96, {Bytes{0x00, 0xF0}}),
       "Track 0 Offset 2: Variable-length problem on SysEx message."},
      {"SysEx data", Smf(0, 96, {Bytes{0x00, 0xF7, 0x03, 0x01}}),
       "Track 0 Offset 4 Variable-Length data on SysEx message."},
      {"F1 first byte", Smf(0, 96, {Bytes{0x00, 0xF1}}), "Track 0 Offset 2: Incorrect first byte."},
      {"first data byte", Smf(0, 96, {Bytes{0x00, 0x90, 0x90}}),
       "Track 0 Offset 3: Message first data byte problem."},
      {"second data byte", Smf(0, 96, {Bytes{0x00, 0x90, 0x3C, 0x80}}),
       "Track 0 Offset 4: Message second data byte problem."},
      {"missing second data byte", Smf(0, 96, {Bytes{0x00, 0x90, 0x3C}}),
       "Track 0 Offset 3: Message second data byte problem."},
      {"program change has one data byte",
       Smf(0, 96, {Bytes{0x00, 0xC0, 0x05, 0x00, 0xD0, 0x10} + kEndOfTrack}), ""},
      {"running status", Smf(0, 96, {kNote + Bytes{0x10, 0x3C, 0x00} + kEndOfTrack}), ""},
      {"data before any status: two bytes", Smf(0, 96, {Bytes{0x00, 0x3C, 0x40} + kEndOfTrack}),
       ""},
      {"16 MB", FileOfSize(16 << 20), ""},
      {"16 MB and a byte", FileOfSize((16 << 20) + 1),
       "The MIDI file is too large for this program."},
  };
  for (const Row &row : rows) {
    const std::string want = row.message[0] && std::string(row.message).rfind("Track", 0) == 0
                                 ? TrackMessage(row.message)
                                 : row.message;
    EXPECT_EQ(want, Load(row.file)) << row.name;
    if (want.empty()) {
      EXPECT_EQ(500000, file_.dwTempo) << row.name;
    } else {
      EXPECT_EQ(nullptr, file_.pTracks) << row.name << ": a failed load owns no tracks";
    }
  }
}

TEST(MidiFileOpen, AMissingFileCannotBeLoaded) {
  MIDIFILE file;
  memset(&file, 0, sizeof file);
  EXPECT_STREQ("File cannot be loaded for reading.", LoadMidiFile("/nonexistent/x.mid", &file));
}

TEST_F(MidiFileTest, TheWrappedFileLoadsAsTheBareOne) {
  const Bytes smf =
      Smf(1, 480,
          {kGoodTrack, Bytes{0x83, 0x60, 0xFF, 0x01, 0x81, 0x00} + Bytes(128, 'x') + kEndOfTrack});
  ASSERT_EQ("", Load(Riff(smf)));
  EXPECT_EQ(1, file_.wFormat);
  EXPECT_EQ(2, file_.nTracks);
  EXPECT_EQ(480, file_.nDivision);
  ASSERT_EQ(kGoodTrack.size(), file_.pTracks[0].dwLength);
  EXPECT_EQ(0, memcmp(kGoodTrack.data(), file_.pTracks[0].pData, kGoodTrack.size()));
  EXPECT_EQ(480, file_.pTracks[1].nTotalTicks);  // 0x83 0x60, the long text skipped whole
  EXPECT_EQ(nullptr, file_.pTracks[0].pCursor);  // the validator keeps a cursor of its own
}

TEST(MidiFileParts, VarLenAndSwaps) {
  struct {
    Bytes in;
    int32_t value;
    int used;
  } rows[] = {
      {{0x00}, 0, 1},
      {{0x7F}, 127, 1},
      {{0x81, 0x00}, 128, 2},
      {{0xFF, 0xFF, 0xFF, 0x7F}, 0x0FFFFFFF, 4},
      {{0x80, 0x80, 0x80, 0x80, 0x01}, 1, 5},
      {{0xC0, 0x80, 0x80, 0x80, 0x00}, -1, 5},  // 0x800000 gathered, a further byte: too long
      {{0x83, 0xFF, 0xFF, 0xFF, 0x7F}, 0x3FFFFFFF, 5},  // the largest: 2^30 - 1
      {{0x81}, -1, 1},
      {{}, -1, 0},
  };
  for (auto &row : rows) {
    BYTE *cursor = row.in.data();
    EXPECT_EQ(row.value, ReadVarLen(&cursor, row.in.data() + row.in.size()));
    EXPECT_EQ(row.used, cursor - row.in.data());
  }
  EXPECT_EQ(0x3412, SwapShort(0x1234));
  EXPECT_EQ(0x78563412u, SwapLong(0x12345678u));
}

}  // namespace
