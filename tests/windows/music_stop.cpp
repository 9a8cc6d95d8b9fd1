// Stops the music at random moments under the real Windows multimedia timer, whose
// timeKillEvent does not wait for a callback under way: while callbacks run, and around the
// moment the music restarts its loop. Run under Wine by scripts/test-windows.
//   music_stop.exe FOLDER CLOSES SEED
// Writes FOLDER\stop.mid; exits 0 when every close left no timer playing, 1 when one did;
// a callback reading a freed file crashes the process.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sound/midi_player.h"
#include "sound/music.h"
#include "winapi.h"

MIDI_MANAGER MidiManager;
MIDIMESSAGES MidiMessages;
int WriteLogLine(const char *, ...) { return 1; }

namespace {

// 100 tracks of one note over 250 ticks: at division 500 each pass lasts 250 periods, the
// shortest a pass takes, so the loop restarts every 250 ms; the tracks make every callback
// long enough to be met.
std::vector<unsigned char> StopFile() {
  const int kTracks = 100;
  std::vector<unsigned char> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, kTracks, 0x01, 0xF4};
  for (int t = 0; t < kTracks; t++) {
    const unsigned char note = static_cast<unsigned char>(0x30 + t % 32);
    const unsigned char events[] = {0x00, 0x90, note, 0x40, 0x81, 0x7A,
                                    note, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    const unsigned char chunk[] = {'M', 'T', 'r', 'k', 0, 0, 0, sizeof events};
    b.insert(b.end(), chunk, chunk + sizeof chunk);
    b.insert(b.end(), events, events + sizeof events);
  }
  return b;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: music_stop FOLDER CLOSES SEED\n");
    return 2;
  }
  static char szPath[MAX_PATH];
  snprintf(szPath, sizeof szPath, "%s\\stop.mid", argv[1]);
  const int closes = atoi(argv[2]);
  srand(static_cast<unsigned>(atoi(argv[3])));
  const std::vector<unsigned char> file = StopFile();
  HANDLE h =
      CreateFileA(szPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  DWORD written = 0;
  if (h == INVALID_HANDLE_VALUE ||
      !WriteFile(h, file.data(), static_cast<DWORD>(file.size()), &written, NULL)) {
    fprintf(stderr, "music_stop: cannot write %s\n", szPath);
    return 2;
  }
  CloseHandle(h);

  int left = 0;
  for (int i = 0; i < closes; i++) {
    MidiMessages.User_Opendevice(NULL);
    MidiMessages.PlayFile(szPath);
    // Every third close near the loop's restart, the others while callbacks play.
    Sleep(i % 3 == 0 ? 245 + rand() % 20 : 1 + rand() % 30);
    MidiMessages.CloseDevice();
    const UINT id = MidiMessages.objFile.uTimerID;
    Sleep(5);
    // A callback on the file notes its timer's id; a timer that still exists can be killed.
    if (MidiMessages.objFile.uTimerID != id || (id && timeKillEvent(id) == TIMERR_NOERROR)) {
      fprintf(stderr, "music_stop: close %d left a timer playing\n", i);
      left++;
    }
  }
  printf("music_stop: %d closes, %d left a timer playing\n", closes, left);
  return left ? 1 : 0;
}
