#include "sound/music.h"

#include <cstdio>
#include <cstring>

#include "app/base/diagnostics.h"
#include "app/base/same_file.h"
#include "app/base/settings.h"
#include "sound/midi_player.h"

const char *const MusicFileList[MUSIC_FILES] = {"tintabel3.mid"};

void MIDI_MANAGER::InitializeFileNames(const char *const *names, HWND window) {
  WriteLogLine("MIDI_MANAGER::InitializeFileNames");
  // Music a parent turned off (or down to nothing) never opens the device.
  if (!bMusicOn || nMusicVolume == 0) return;
  char szDirectory[MAX_PATH];
  DWORD length = GetCurrentDirectoryA(sizeof szDirectory, szDirectory);
  for (int i = 0; i < MUSIC_FILES; i++) {
    MIDI_FILENAME &entry = aFileNames[i];
    entry.pszName = names[i];
    // A path that does not fit means no music, never a cut name that may be another file's.
    char szPath[sizeof entry.szFullPath];
    int needed = -1;
    if (length > 0 && length < sizeof szDirectory)
      needed = snprintf(szPath, sizeof szPath, "%s\\%s", szDirectory, entry.pszName);
    if (needed < 0 || needed >= static_cast<int>(sizeof szPath)) szPath[0] = '\0';
    // A current folder named outside the code page comes back with its letters replaced, so
    // that the full path names no file or another one: the bare name, in the current folder,
    // still names the tune.
    if (szPath[0] && !SameFileNamed(szPath, entry.pszName) &&
        GetFileAttributesA(entry.pszName) != INVALID_FILE_ATTRIBUTES)
      snprintf(szPath, sizeof szPath, "%s", entry.pszName);
    // The player rereads this path when the music loops on its timer thread: an unchanged
    // path is left untouched.
    if (strcmp(szPath, entry.szFullPath) != 0) strcpy(entry.szFullPath, szPath);
  }
  MidiMessages.User_Opendevice(window);
  PlayCurrentFile();
}

void MIDI_MANAGER::InitializedMIDI() { bInitialized = 1; }

void MIDI_MANAGER::ActivateApp(int active, HWND window) {
  bActive = active;
  WriteLogLine("MIDI_MANAGER::ActivateApp %i", bActive);
  if (bActive == 0)
    StopMusic();
  else if (bInitialized == 1)
    InitializeFileNames(MusicFileList, window);
}

void MIDI_MANAGER::PlayCurrentFile() {
  if (bActive && aFileNames[nCurrentFile].szFullPath[0])
    MidiMessages.PlayFile(aFileNames[nCurrentFile].szFullPath);
}

void MIDI_MANAGER::StopMusic() { MidiMessages.CloseDevice(); }

void MIDIMESSAGES::User_Opendevice(HWND window) {
  // No callback may run while objFile is read: a loop restart rewrites it.
  HaltCallbacks();
  WriteLogLine("MIDIMESSAGES::User_Opendevice objFile.hMidiOut %i",
               static_cast<int>(reinterpret_cast<INT_PTR>(objFile.hMidiOut)));
  if (!objFile.hMidiOut) {
    objFile.hWndOwner = window;
    ChooseOutputDevice();
    objFile.hMidiOut = OpenOutputDevice(nDeviceID);
    if (!objFile.hMidiOut) nDeviceID = -2;
  }
  ResumeCallbacks();
}

void MIDIMESSAGES::ChooseOutputDevice() {
  UINT count = midiOutGetNumDevs();
  for (UINT i = 0; i < count; i++) {
    MIDIOUTCAPSA caps;
    memset(&caps, 0, sizeof caps);
    if (midiOutGetDevCapsA(i, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
    caps.szPname[MAXPNAMELEN - 1] = '\0';
    if (!strstr(caps.szPname, "401")) {
      nDeviceID = static_cast<int>(i);
      return;
    }
  }
  nDeviceID = -1;
}
