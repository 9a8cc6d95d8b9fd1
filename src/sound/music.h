// The music manager: the music file's full path, the choice and opening of the output
// device, and the music tied to the program's activation (it plays while the program is the
// active application; the device is closed whenever it is not).
#pragma once
#include "winapi.h"

class MIDI_FILENAME {
 public:
  virtual ~MIDI_FILENAME() {}
  char szFullPath[MAX_PATH];  // the current directory, a backslash and the name; empty: none
  const char *pszName;        // the bare name, in the music list
};

#define MUSIC_FILES 1

class MIDI_MANAGER {
 public:
  void InitializeFileNames(const char *const *names, HWND window);
  void InitializedMIDI();
  void ActivateApp(int active, HWND window);
  void PlayCurrentFile();
  void StopMusic();

  int nCurrentFile;
  MIDI_FILENAME aFileNames[MUSIC_FILES];
  int bActive;
  int bInitialized;
};

extern const char *const MusicFileList[MUSIC_FILES];
extern MIDI_MANAGER MidiManager;
