#include "sound/midi_player.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "app/base/settings.h"

namespace {

// Who may touch objFile from the timer thread. timeKillEvent is not promised to wait for a
// callback that is already under way (Wine's does not), so the main thread stops playback in
// two steps: it takes the playing timer's id away (no callback starts on objFile from then
// on) and waits until no callback is inside. A callback counts itself in before it looks at
// the id, so one of the two always sees the other.
constexpr UINT kStarting = 0xFFFFFFFFu;  // a timer is being set up; its id comes next
std::atomic<UINT> uPlayingTimer{0};
std::atomic<int> nCallbacksInside{0};

// Periods since the pass began, and the shortest time a pass takes before it is read again:
// a file that ends at once would otherwise be reread from disk at every period.
DWORD dwPassPeriods = 0;
constexpr DWORD kShortestPassMs = 250;

// Playback reads the track data without going past its end: a track whose data runs out
// ends there, as at an End of Track event.
int ReadByteOrEnd(MIDITRACK *track, int *value) {
  if (track->pCursor >= track->pData + track->dwLength) {
    track->bEnded = 1;
    return 0;
  }
  *value = *track->pCursor++;
  return 1;
}

int ReadDelta(MIDITRACK *track, int32_t *value) {
  int32_t v = 0;
  int b;
  do {
    if (!ReadByteOrEnd(track, &b)) return 0;
    v = static_cast<int32_t>((static_cast<uint32_t>(v) << 7) | (b & 0x7F));
  } while (b & 0x80);
  *value = v;
  return 1;
}

// Skips count bytes; 0 when the data ends first.
int SkipTrackBytes(MIDITRACK *track, int32_t count) {
  const BYTE *end = track->pData + track->dwLength;
  if (count < 0 || count > end - track->pCursor) {
    track->pCursor = const_cast<BYTE *>(end);
    track->bEnded = 1;
    return 0;
  }
  track->pCursor += count;
  return 1;
}

double TickStep(const MIDIFILE *file) {
  return static_cast<double>(file->fSpeed) * 1000.0 * file->uTimerPeriod * file->nDivision /
         file->dwTempo;
}

}  // namespace

// Main thread, before it touches objFile: no callback runs on it once this returns. A
// callback under way may loop the music onto a new timer; that one is stopped too, until the
// playing timer's id stays put.
void MIDIMESSAGES::HaltCallbacks() {
  for (;;) {
    const UINT id = uPlayingTimer.exchange(0);
    if (id != 0 && id != kStarting) timeKillEvent(id);
    while (nCallbacksInside.load() != 0) Sleep(0);
    if (uPlayingTimer.load() == 0) return;
  }
}

// Main thread: playback that HaltCallbacks interrupted goes on.
void MIDIMESSAGES::ResumeCallbacks() {
  if (objFile.bTimerRunning && uPlayingTimer.load() == 0) StartTimer();
}

// Once the timer exists its callbacks own objFile, so the id is not written into objFile
// here: each callback notes its own id there. A timer started while the main thread halts
// playback is killed again at once.
void MIDIMESSAGES::StartTimer() {
  UINT expected = 0;
  if (!uPlayingTimer.compare_exchange_strong(expected, kStarting)) return;  // being halted
  const UINT id =
      timeSetEvent(objFile.uTimerPeriod, 0, MidiTimerProc, reinterpret_cast<DWORD_PTR>(this),
                   TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  expected = kStarting;
  if (!uPlayingTimer.compare_exchange_strong(expected, id) && id) timeKillEvent(id);
}

void MIDIMESSAGES::PlayFile(const char *fileName) {
  // From the main thread (a file name) no callback may run while objFile is read or replaced;
  // from the callback (NULL) its own timer is already killed and no other one runs.
  if (fileName) HaltCallbacks();
  MIDIFILE file = {};
  file.hWndOwner = objFile.hWndOwner;
  file.hMidiOut = objFile.hMidiOut;
  if (const char *message = LoadMidiFile(fileName ? fileName : pszFileName, &file)) {
    char szReport[256];
    snprintf(szReport, sizeof szReport, "LoadMidiFile reports: %s\n", message);
    OutputDebugStringA(szReport);
    if (fileName) ResumeCallbacks();  // playback under way goes on
    return;
  }
  if (fileName) pszFileName = fileName;
  StopPlayback(&objFile);
  FreeMidiFile(&objFile);
  objFile = file;
  objFile.fSpeed = 1.0f;
  // A file without tracks has nothing to play: no timer, or it would be read from disk at
  // every period.
  if (objFile.nTracks == 0) return;
  // Nor one whose ticks have no length.
  if (objFile.nDivision == 0) return;
  TIMECAPS caps;
  memset(&caps, 0, sizeof caps);
  timeGetDevCaps(&caps, sizeof caps);
  objFile.uTimerPeriod = caps.wPeriodMin;
  Rewind(&objFile);
  timeBeginPeriod(objFile.uTimerPeriod);
  objFile.bTimerRunning = 1;
  dwPassPeriods = 0;
  StartTimer();
}

void MIDIMESSAGES::StopPlayback(MIDIFILE *file) {
  if (!file->bTimerRunning) return;
  timeKillEvent(file->uTimerID);
  timeEndPeriod(file->uTimerPeriod);
  midiOutReset(file->hMidiOut);
  Sleep(10);
  file->bTimerRunning = 0;
}

void MIDIMESSAGES::CloseDevice() {
  HaltCallbacks();
  // The timer stops and the file goes even when no device opened, so the music always ends
  // here.
  StopPlayback(&objFile);
  if (objFile.hMidiOut) midiOutClose(objFile.hMidiOut);
  FreeMidiFile(&objFile);
  objFile.hMidiOut = NULL;
}

void MIDIMESSAGES::Rewind(MIDIFILE *file) {
  file->dwTempo = 500000;
  for (int i = 0; i < file->nTracks; i++) {
    MIDITRACK *track = &file->pTracks[i];
    track->pCursor = track->pData;
    track->bStarted = 0;
    track->bEnded = 0;
    track->fTicksToNext = 0.0f;
  }
}

int MIDIMESSAGES::PlayNextEvent(MIDIFILE *file, int t) {
  MIDITRACK *track = &file->pTracks[t];
  int s;
  if (!ReadByteOrEnd(track, &s)) return track->bEnded;
  if (s == 0xFF) {
    int type;
    int32_t length;
    if (!ReadByteOrEnd(track, &type) || !ReadDelta(track, &length)) return track->bEnded;
    if (type == 0x2F) {
      track->bEnded = 1;
    } else if (type == 0x51 && length >= 3) {
      int a, b, c;
      if (ReadByteOrEnd(track, &a) && ReadByteOrEnd(track, &b) && ReadByteOrEnd(track, &c)) {
        file->dwTempo = (a << 16) | (b << 8) | c;
        SkipTrackBytes(track, length - 3);
      }
    } else {
      SkipTrackBytes(track, length);  // a short tempo event is skipped like any other
    }
    return track->bEnded;
  }
  if (s >= 0xF0) {
    int32_t length;
    if (ReadDelta(track, &length)) SkipTrackBytes(track, length);
    return track->bEnded;
  }
  int d1, d2 = 0;
  if (s >= 0x80) {
    track->bRunningStatus = static_cast<BYTE>(s);
    if (!ReadByteOrEnd(track, &d1)) return track->bEnded;
  } else {
    d1 = s;
  }
  const int kind = track->bRunningStatus >> 4;
  if (kind != 0xC && kind != 0xD && !ReadByteOrEnd(track, &d2)) return track->bEnded;
  // A music volume a parent set scales each note's velocity; a sounding note stays one.
  if (kind == 0x9 && d2 > 0 && nMusicVolume < 100) {
    d2 = d2 * nMusicVolume / 100;
    if (d2 < 1) d2 = 1;
  }
  midiOutShortMsg(file->hMidiOut, track->bRunningStatus | (d1 << 8) | (d2 << 16));
  return track->bEnded;
}

void CALLBACK MIDIMESSAGES::MidiTimerProc(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1,
                                          DWORD_PTR dw2) {
  (void)uMsg;
  (void)dw1;
  (void)dw2;
  nCallbacksInside.fetch_add(1);
  UINT playing;
  // Its id is on its way. Sleep(1), not Sleep(0): the timer thread runs at a higher priority
  // than the thread that publishes the id.
  while ((playing = uPlayingTimer.load()) == kStarting) Sleep(1);
  if (playing == uTimerID) reinterpret_cast<MIDIMESSAGES *>(dwUser)->PlayPeriod(uTimerID);
  nCallbacksInside.fetch_sub(1);
}

// One period of the playing timer: every track's events that have come due.
void MIDIMESSAGES::PlayPeriod(UINT uTimerID) {
  MIDIFILE *file = &objFile;
  file->uTimerID = uTimerID;
  dwPassPeriods++;
  if (file->dwTempo == 0) {
    StopOwnTimer(uTimerID);
    return;
  }
  int active = 0;
  for (int t = 0; t < file->nTracks; t++) {
    MIDITRACK *track = &file->pTracks[t];
    if (track->bEnded) continue;
    active++;
    if (!track->bStarted) {
      int32_t delta;
      if (!ReadDelta(track, &delta)) {
        active--;
        continue;
      }
      track->fTicksToNext = static_cast<float>(delta);
      track->bStarted = 1;
    } else {
      track->fTicksToNext = static_cast<float>(track->fTicksToNext - TickStep(file));
    }
    while (track->fTicksToNext <= 0) {
      const int ended = PlayNextEvent(file, t);
      // A tempo of 0 would make the step endless: such a file cannot be played.
      if (file->dwTempo == 0) {
        StopOwnTimer(uTimerID);
        return;
      }
      if (ended) {
        active--;
        break;
      }
      int32_t delta;
      if (!ReadDelta(track, &delta)) {
        active--;
        break;
      }
      track->fTicksToNext = track->fTicksToNext + static_cast<float>(delta);
    }
  }
  // Every track has ended: the music starts over, read again from disk, once the pass has
  // lasted its shortest time.
  if (active == 0 && dwPassPeriods * file->uTimerPeriod >= kShortestPassMs) {
    timeKillEvent(uTimerID);
    UINT own = uTimerID;
    if (uPlayingTimer.compare_exchange_strong(own, 0)) PlayFile(NULL);
  }
}

// Timer thread: playback ends here, in silence, and the file is not read again.
void MIDIMESSAGES::StopOwnTimer(UINT uTimerID) {
  timeKillEvent(uTimerID);
  UINT own = uTimerID;
  if (uPlayingTimer.compare_exchange_strong(own, 0)) StopPlayback(&objFile);
}

HMIDIOUT MIDIMESSAGES::OpenOutputDevice(int deviceID) {
  HMIDIOUT handle = NULL;
  if (midiOutOpen(&handle, static_cast<UINT>(deviceID), 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
    return NULL;
  objFile.hMidiOut = handle;
  midiOutReset(handle);
  for (int channel = 0; channel < 16; channel++) {
    SendShortMsg(channel, 0);
    Sleep(10);
  }
  return handle;
}

void MIDIMESSAGES::SendShortMsg(int channel, int program) {
  SendShortMsg(0xC0, channel, static_cast<BYTE>(program), 0);
}

void MIDIMESSAGES::SendShortMsg(BYTE status, int channel, BYTE data1, BYTE data2) {
  SendShortMsg(static_cast<DWORD>(status | channel | (data1 << 8) | (data2 << 16)));
}

void MIDIMESSAGES::SendShortMsg(DWORD message) { midiOutShortMsg(objFile.hMidiOut, message); }
