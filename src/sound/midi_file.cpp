#include "sound/midi_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Each thread has its own message: the player loads on the main thread and, when the music
// loops, on the timer's.
thread_local char szTrackMessage[128];
thread_local char szLoadMessage[192];

const char *TrackError(const char *format, int track, const BYTE *cursor, const BYTE *start) {
  snprintf(szTrackMessage, sizeof szTrackMessage, format, track, static_cast<int>(cursor - start));
  return szTrackMessage;
}

// Skips count bytes; 0 when the data runs out first.
int SkipBytes(BYTE **cursor, const BYTE *end, int32_t count) {
  for (int32_t i = 0; i < count; i++)
    if (ReadTrackByte(cursor, end) < 0) return 0;
  return 1;
}

constexpr DWORD kLargestFile = 16 * 1024 * 1024;

int ReadExactly(HANDLE hFile, void *buffer, DWORD size) {
  DWORD got = 0;
  return ReadFile(hFile, buffer, size, &got, NULL) && got == size;
}

}  // namespace

uint16_t SwapShort(uint16_t value) { return static_cast<uint16_t>((value >> 8) | (value << 8)); }

uint32_t SwapLong(uint32_t value) {
  return (static_cast<uint32_t>(SwapShort(static_cast<uint16_t>(value))) << 16) |
         SwapShort(static_cast<uint16_t>(value >> 16));
}

int ReadTrackByte(BYTE **cursor, const BYTE *end) {
  if (*cursor >= end) return -1;
  return *(*cursor)++;
}

int32_t ReadVarLen(BYTE **cursor, const BYTE *end) {
  int32_t value = 0;
  int bytes = 0;
  int b;
  do {
    b = ReadTrackByte(cursor, end);
    if (b < 0) return -1;
    if (bytes > 0 && value > 0x7FFFFF) return -1;
    value = (value << 7) | (b & 0x7F);
    bytes++;
  } while (b & 0x80);
  return value;
}

const char *ValidateTrack(MIDIFILE *file, MIDITRACK *track, int j) {
  (void)file;
  BYTE *start = track->pData;
  BYTE *cursor = start;
  const BYTE *end = start + track->dwLength;
  BYTE status = 0;
  track->nTotalTicks = 0;
  for (;;) {
    int32_t delta = ReadVarLen(&cursor, end);
    if (delta < 0) return TrackError("Track %i Offset %i: Delta-time problem.", j, cursor, start);
    track->nTotalTicks = static_cast<int32_t>(static_cast<uint32_t>(track->nTotalTicks) +
                                              static_cast<uint32_t>(delta));
    if (track->nTotalTicks < 0)
      return TrackError("Track %i Offset %i: Total ticks can't fit in integer.", j, cursor, start);

    int e = ReadTrackByte(&cursor, end);
    if (e < 0) return TrackError("Track %i Offset %i: First byte problem.", j, cursor, start);

    if (e == 0xFF) {
      int t = ReadTrackByte(&cursor, end);
      if (t < 0)
        return TrackError("Track %i Offset %i: Second byte problem on meta-event.", j, cursor,
                          start);
      if (t < 0x07 || t == 0x7F) {
        int32_t len = ReadVarLen(&cursor, end);
        if (len < 0)
          return TrackError("Track %i Offset %i: Variable-length problem on meta-event.", j, cursor,
                            start);
        if (!SkipBytes(&cursor, end, len))
          return TrackError("Track %i Offset %i: Variable-length data on meta-event.", j, cursor,
                            start);
      } else if (t == 0x2F) {
        return NULL;  // End of Track: nothing after it is looked at
      } else {
        int32_t len = ReadVarLen(&cursor, end);
        if (len < 0)
          return TrackError("Track %i Offset %i: Length problem on meta-event.", j, cursor, start);
        if (!SkipBytes(&cursor, end, len))
          return TrackError("Track %i Offset %i: Data problem on meta-event.", j, cursor, start);
      }
      continue;
    }
    if (e == 0xF0 || e == 0xF7) {
      int32_t len = ReadVarLen(&cursor, end);
      if (len < 0)
        return TrackError("Track %i Offset %i: Variable-length problem on SysEx message.", j,
                          cursor, start);
      if (!SkipBytes(&cursor, end, len))
        return TrackError("Track %i Offset %i Variable-Length data on SysEx message.", j, cursor,
                          start);
      continue;
    }
    if (e >= 0xF1) return TrackError("Track %i Offset %i: Incorrect first byte.", j, cursor, start);
    if (e >= 0x80) {
      status = static_cast<BYTE>(e);
      int d1 = ReadTrackByte(&cursor, end);
      if (d1 < 0 || d1 >= 0x80)
        return TrackError("Track %i Offset %i: Message first data byte problem.", j, cursor, start);
    }
    const int kind = status >> 4;
    if (kind == 0xC || kind == 0xD) continue;
    int d2 = ReadTrackByte(&cursor, end);
    if (d2 < 0 || d2 >= 0x80)
      return TrackError("Track %i Offset %i: Message second data byte problem.", j, cursor, start);
  }
}

void FreeMidiFile(MIDIFILE *file) {
  if (!file->pTracks) return;
  for (int i = 0; i < file->nTracks; i++) {
    if (file->pTracks[i].pData) {
      free(file->pTracks[i].pData);
      file->pTracks[i].pData = NULL;
    }
  }
  free(file->pTracks);
  file->pTracks = NULL;
}

const char *LoadMidiFile(const char *fileName, MIDIFILE *file) {
  static const char szAlloc[] = "Error encountered when allocating memory for this file.";
  static const char szTrackChunk[] = "Error encountered when reading track chunk.";
  HANDLE hFile = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, NULL);
  if (hFile == INVALID_HANDLE_VALUE) return "File cannot be loaded for reading.";
  // Real music is a few hundred kilobytes; a huge file would only take the memory.
  DWORD dwHigh = 0;
  if (GetFileSize(hFile, &dwHigh) > kLargestFile || dwHigh) {
    CloseHandle(hFile);
    return "The MIDI file is too large for this program.";
  }

  const char *message = NULL;
  BYTE header[14];
  if (!ReadExactly(hFile, header, sizeof header)) {
    message = "Error encountered when reading the MIDI file header.";
  } else if (memcmp(header, "RIFF", 4) == 0) {
    // The SMF of a RIFF MIDI file begins after the wrapper's 20 bytes.
    SetFilePointer(hFile, 6, NULL, FILE_CURRENT);
    if (!ReadExactly(hFile, header, sizeof header))
      message = "Error encountered when reading the MIDI file header.";
  }
  uint32_t headerLength = 0;
  uint16_t field = 0;
  if (!message) {
    memcpy(&headerLength, header + 4, 4);
    if (memcmp(header, "MThd", 4) != 0 || SwapLong(headerLength) != 6)
      message = "Error encountered when reading the MIDI header chunk.";
  }
  if (!message) {
    memcpy(&field, header + 8, 2);
    file->wFormat = static_cast<int16_t>(SwapShort(field));
    memcpy(&field, header + 10, 2);
    file->nTracks = static_cast<int16_t>(SwapShort(field));
    memcpy(&field, header + 12, 2);
    file->nDivision = static_cast<int16_t>(SwapShort(field));
    if (file->nDivision < 0)
      message = "The SMPTE time codes used in this file are not supported by this program.";
  }
  if (!message) {
    file->dwTempo = 500000;
    if (file->wFormat < 0 || file->wFormat > 2 || (file->wFormat == 0 && file->nTracks != 1))
      message = "Error due to inconsistent information in MIDI header chunk.";
    else if (file->wFormat == 2)
      message = "The format of this MIDI file is not supported by this program.";
  }
  if (!message) {
    // A count of 32768 or more is negative: no such array can be made.
    if (file->nTracks < 0)
      message = szAlloc;
    else if (!(file->pTracks = static_cast<MIDITRACK *>(
                   calloc(file->nTracks > 0 ? file->nTracks : 1, sizeof(MIDITRACK)))))
      message = szAlloc;
  }
  for (int j = 0; !message && j < file->nTracks; j++) {
    MIDITRACK *track = &file->pTracks[j];
    BYTE chunk[8];
    uint32_t length;
    if (!ReadExactly(hFile, chunk, sizeof chunk) || memcmp(chunk, "MTrk", 4) != 0) {
      message = szTrackChunk;
    } else {
      memcpy(&length, chunk + 4, 4);
      track->dwLength = SwapLong(length);
      // A track longer than what is left of the file is cut short: refused before its
      // length (up to 4 GB) is allocated.
      DWORD dwAt = SetFilePointer(hFile, 0, NULL, FILE_CURRENT);
      DWORD dwSize = GetFileSize(hFile, NULL);
      if (dwAt == INVALID_SET_FILE_POINTER || dwSize == INVALID_FILE_SIZE || dwAt > dwSize ||
          track->dwLength > dwSize - dwAt)
        message = szTrackChunk;
      else if (!(track->pData =
                     static_cast<BYTE *>(calloc(track->dwLength ? track->dwLength : 1, 1))))
        message = szAlloc;
      else if (track->dwLength && !ReadExactly(hFile, track->pData, track->dwLength))
        message = szTrackChunk;
      else if (const char *problem = ValidateTrack(file, track, j)) {
        snprintf(szLoadMessage, sizeof szLoadMessage, "Error encountered in file: %s", problem);
        message = szLoadMessage;
      }
    }
    if (message) FreeMidiFile(file);
  }
  CloseHandle(hFile);
  return message;
}
