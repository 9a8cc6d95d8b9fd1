// Test harness over the headless backend: tests script the input, control the clock,
// and read back the composed 800 x 600 frame, the message boxes and the sounds.
//
// Two ways to drive code:
//  - In-thread: create windows and pump messages yourself (PeekMessageA/DispatchMessageA).
//    Use Pump() to deliver everything that is due.
//  - The whole program: StartProgram() runs WinMain on its own thread; every call below is
//    then safe from the test thread, and WaitIdle() waits until the program is blocked
//    waiting for input (in GetMessageA, or in the loop of a message box or dialog) with
//    nothing left to deliver.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "winapi.h"

namespace tbh {

// Resets the headless backend: clock at 0, empty screen, no input, no records.
// Call first in every test (before any window exists).
void Reset();

// ---- clock -----------------------------------------------------------------------
// The program's clock (GetTickCount, timeGetTime) is virtual. Every read by the program
// moves it on by the read step (1 ms by default), so busy waits end; Advance moves it
// on by itself and makes timers come due.
uint32_t Now();
void Advance(uint32_t ms);
void SetReadStep(uint32_t ms);
// Called on the program's thread at every clock read by the program (null to remove):
// lets a test inject input in the middle of a long operation.
void OnClockRead(std::function<void(uint32_t now)> hook);
// How many times the layer took a run of GetTickCount reads, each giving the same value with
// no other call in between, for a busy wait (the desktop's clock sleeps to its next step).
int TickWaits();

// ---- input (screen coordinates, which are client coordinates of the main window) ----
void MoveMouse(int x, int y);
void MouseDown(int x, int y);
void MouseUp(int x, int y);
void Click(int x, int y);  // move, press, release
// The wheel turned at (x, y): WHEEL_DELTA (120) a notch, away from the user positive.
void Wheel(int x, int y, int delta);
void KeyDown(int vk);  // WM_KEYDOWN to the focus window
void KeyUp(int vk);
void PressKey(int vk);           // down and up
void TypeChar(char c);           // the key press that gives WM_CHAR c (letters: down, char, up)
void SetAppActive(bool active);  // the program gains or loses the desktop's focus

// ---- in-thread pumping -------------------------------------------------------------
// Dispatches every message that is waiting, including WM_PAINT and due timers, until
// nothing is left. Returns the number dispatched.
int Pump();

// ---- the whole program ---------------------------------------------------------------
// Runs WinMain on its own thread, in the current directory.
void StartProgram();
// Waits until the program is idle (see above). Returns false if it has ended instead.
bool WaitIdle();
// Waits for the program's thread to end and returns WinMain's result.
int JoinProgram();
bool ProgramRunning();

// ---- what the program showed --------------------------------------------------------
uint32_t Pixel(int x, int y);   // 0x00RRGGBB of the composed screen frame
std::vector<uint32_t> Frame();  // 800 x 600, rows top-down
bool SaveFramePng(const std::string &path);
int PresentCount();  // how many times a frame was handed to the display
// The smallest rectangle holding every area handed to the display since the last call, as
// changed (empty when none was).
RECT TakePresentedArea();

struct BoxRecord {
  std::string caption, text;
  unsigned type = 0;
  int result = 0;  // the button chosen, once it has closed
};
std::vector<BoxRecord> MessageBoxes();  // every box shown so far, in order
bool MessageBoxOpen();                  // a box is waiting for the user now
// A box that is open is answered at once with the next queued answer (IDOK, IDCANCEL,
// IDRETRY...); with none queued it waits for input like any window.
void AnswerMessageBoxes(std::vector<int> answers);

// Cursor the program shows (the resource name or the system id it was loaded from).
std::string CurrentCursorName();
bool DisplayModeSet();      // 800 x 600 x 32 is in force
std::string WindowTitle();  // what the desktop shows as the display window's title

}  // namespace tbh

namespace tbh {

// ---- more control for tests ------------------------------------------------------------
// Runs `entry` on the program's thread instead of WinMain (for tests of the layer itself).
void StartProgramWith(std::function<int()> entry);
// Whether SetDisplayMode(800, 600, 32) succeeds (a machine that refuses the mode).
void SetDisplayModeAllowed(bool allowed);
// Makes SetTimer fail (a system out of timers).
void FailSetTimer(bool fail);
// Answers every message box at once with `answer`, without a window or a record (0: boxes
// as usual): for running a loader millions of times at full speed.
void AnswerEveryMessageBoxAtOnce(int answer);
// What GetDialogBaseUnits gives (8 x 16 by default), as under another system font.
void SetDialogBaseUnits(int cx, int cy);
// SIGTERM, SIGHUP and SIGINT end the session from now on, as for the program on its own:
// the process ends (for tests that run the program in a child process).
void WatchSessionEndSignals();

}  // namespace tbh
