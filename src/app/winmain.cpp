// The entry point, and the program's static objects in the order they must be constructed
// (and, in reverse, destroyed).
#include <cstdio>

#include "app/base/diagnostics.h"
#include "app/base/globals.h"
#include "app/base/settings.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "dialogs/dialog_fonts.h"
#include "sound/midi_player.h"
#include "sound/music.h"
#include "sound/random.h"

// Constructed in this order before WinMain runs; the random generator's seed is the clock at
// the moment it is made.
std::vector<int> SoundBag(SOUND_BAG_SLOTS, 0);
FONT_SET ArialFonts("arial");
FONT_SET ArialBoldFonts("arial bold");
SINGLE_INSTANCE SingleInstance;
MIDI_MANAGER MidiManager;
MIDIMESSAGES MidiMessages;
RANDOM_GENERATOR RandomGenerator;

// The mutex that marks a running copy: the class name, "S", "-" and a fixed GUID.
static const char szMutexGuid[] = "a8c6a294-e33f-4a50-9039-73e9c3388f5d";

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  (void)hPrevInstance;  // the program takes no command line
  (void)lpCmdLine;

  char szMutexName[64];
  snprintf(szMutexName, sizeof szMutexName, "%sS-%s", MAIN_CLASS_NAME, szMutexGuid);
  // A second copy wakes the first and ends without a window or a display change. Without
  // the mutex another copy may be running unseen, and two would save over each other's
  // pages: this one ends with 1, as without a display.
  if (!SingleInstance.IsFirstInstance(szMutexName)) return SingleInstance.hMutex ? 0 : 1;

  // Before the window and the display change, so that a box about them is seen on the desktop.
  ReadSettings();
  RegisterMainClass(hInstance);
  if (!InitInstance(hInstance, nCmdShow)) return 0;
  // Showing the window made the program active while the manager was not yet initialised,
  // so the music starts here.
  MidiManager.InitializeFileNames(MusicFileList, hwndMain);
  MidiManager.InitializedMIDI();
  WriteLogLine("MidiManager.InitializedMIDI();");

  MSG msg = {};
  while (GetMessageA(&msg, NULL, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}
