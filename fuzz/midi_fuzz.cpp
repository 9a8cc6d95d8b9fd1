// The MIDI file loader on any file, and the sequencer walking every file it accepts: the
// player's timer callback run period after period, first at the file's own pace and then
// fast, until every track has ended or a bound is reached.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "harness/harness.h"
#include "sound/midi_file.h"
#include "sound/midi_player.h"
#include "winmm/mm_record.h"

namespace {

char gPath[64];

bool AllEnded(const MIDIFILE &f) {
  for (int t = 0; t < f.nTracks; t++)
    if (!f.pTracks[t].bEnded) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  setenv("TB_HEADLESS", "1", 1);
  tbh::Reset();
  // A file in memory: rewriting one on disk at every run would cost more than the run.
  const char *folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  snprintf(gPath, sizeof gPath, "%s/tb-fuzz-midi-%d.mid", folder, static_cast<int>(getpid()));
  std::atexit([] { unlink(gPath); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FILE *f = std::fopen(gPath, "wb");
  if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
  MIDIMESSAGES player;
  if (LoadMidiFile(gPath, &player.objFile) != nullptr) {
    FreeMidiFile(&player.objFile);
    return 0;
  }
  // When every track has ended the callback starts the music over from its file: a file
  // that is not there, so that it stops instead and no timer is started.
  player.pszFileName = "/nonexistent/tintabel3.mid";
  player.objFile.fSpeed = 1.0f;
  player.objFile.uTimerPeriod = 1;
  player.Rewind(&player.objFile);
  for (int period = 0; period < 400 && !AllEnded(player.objFile); period++) {
    if (period == 200) player.objFile.fSpeed = 1e12f;  // past the longest delta times
    MIDIMESSAGES::MidiTimerProc(0, 0, reinterpret_cast<DWORD_PTR>(&player), 0, 0);
  }
  FreeMidiFile(&player.objFile);
  tbw::mm::ClearRecords();  // the headless layer notes every MIDI call for the tests
  return 0;
}
