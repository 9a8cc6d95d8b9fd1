// The Standard MIDI File loader: a format 0 or 1 file with ticks per quarter note, bare or
// in a RIFF wrapper, read whole into memory with every track's events checked.
#pragma once
#include <cstdint>

#include "winapi.h"

struct MIDITRACK {
  DWORD dwLength;       // bytes of event data
  BYTE *pData;          // the event data, owned by the track
  BYTE *pCursor;        // read position during playback
  BYTE bRunningStatus;  // last channel status byte played
  DWORD bStarted;       // the first delta time has been taken
  DWORD bEnded;         // End of Track has been played
  float fTicksToNext;   // ticks until the next event
  int32_t nTotalTicks;  // sum of the delta times up to End of Track
};

struct MIDIFILE {
  HWND hWndOwner;     // carried through every load
  HMIDIOUT hMidiOut;  // carried through every load
  int16_t wFormat;
  int16_t nTracks;
  int16_t nDivision;  // ticks per quarter note
  int32_t dwTempo;    // microseconds per quarter note
  MIDITRACK *pTracks;
  UINT uTimerPeriod;
  DWORD bTimerRunning;
  UINT uTimerID;
  float fSpeed;
};

// Loads fileName (a full path) into file, whose loader fields are zero. Returns NULL on
// success, else a message that stays valid until this thread's next call.
const char *LoadMidiFile(const char *fileName, MIDIFILE *file);
void FreeMidiFile(MIDIFILE *file);

// The pieces of the loader, for the player and the tests.
const char *ValidateTrack(MIDIFILE *file, MIDITRACK *track, int trackIndex);
int ReadTrackByte(BYTE **cursor, const BYTE *end);   // 0..255, or -1 at the end
int32_t ReadVarLen(BYTE **cursor, const BYTE *end);  // the quantity, or -1
uint16_t SwapShort(uint16_t value);
uint32_t SwapLong(uint32_t value);
