// The background-music player: plays the loaded MIDI file on a periodic multimedia timer
// whose callback walks all tracks in step, and starts the file over, read afresh, whenever
// every track has ended.
#pragma once
#include "sound/midi_file.h"
#include "winapi.h"

class MIDIMESSAGES {
 public:
  MIDIMESSAGES() : objFile(), nDeviceID(0), pszFileName(NULL) {}

  void PlayFile(const char *fileName);  // NULL: the file last started, again
  void StopPlayback(MIDIFILE *file);
  void CloseDevice();
  void Rewind(MIDIFILE *file);
  int PlayNextEvent(MIDIFILE *file, int track);
  HMIDIOUT OpenOutputDevice(int deviceID);
  void User_Opendevice(HWND window);
  void ChooseOutputDevice();

  // The three layers of a short message: program change, packer, send.
  void SendShortMsg(int channel, int program);
  void SendShortMsg(BYTE status, int channel, BYTE data1, BYTE data2);
  void SendShortMsg(DWORD message);

  static void CALLBACK MidiTimerProc(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1,
                                     DWORD_PTR dw2);

  MIDIFILE objFile;
  int nDeviceID;  // a device index, -1 the MIDI mapper, -2 when opening failed
  const char *pszFileName;

 private:
  void HaltCallbacks();
  void ResumeCallbacks();
  void StartTimer();
  void PlayPeriod(UINT uTimerID);
  void StopOwnTimer(UINT uTimerID);
};

extern MIDIMESSAGES MidiMessages;
