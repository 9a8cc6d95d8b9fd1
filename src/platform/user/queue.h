// The program thread's message queue: posted messages, input, paints, timers and layer tasks.
#pragma once
#include <cstdint>

#include "winapi.h"

namespace tbw::backend {
struct RawInput;
}

namespace tbw::user {

// The thread that owns the windows (the one running WinMain, or the test itself).
bool IsGuiThread();
bool OnOtherThread();  // a program thread exists and it is not the caller
void SetGuiThreadToCurrent();
void AdoptGuiThread();  // the caller becomes the program thread if there is none yet

// Retrieves the next message for the filter. With `wait`, blocks until there is one.
bool RetrieveMessage(MSG *out, HWND hwnd, UINT min, UINT max, bool remove, bool wait);

// Any thread: something changed that the program thread must look at.
void Signal();
// Queue state for the harness.
bool IsIdle();
// Blocks the calling (test) thread until the program thread waits idle, or `stopped`
// becomes true; returns false on stop or after `limitMs` of real time.
bool WaitUntilIdle(bool (*stopped)(), int limitMs);
void NotifyIdleWaiters();

// Posted-message helpers used by the window code.
void PostInternal(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
void RemoveMessagesFor(HWND hwnd);
void RemoveTimersFor(HWND hwnd);
void ResetQueue();
void SetTimerFailure(bool fail);
// An update region was added somewhere (program thread).
void NotePaintPending();

// Input messages produced from raw input (input.cpp).
bool ConvertRawInput();  // input.cpp: converts one pending raw event; false when none
bool PopRawInput(backend::RawInput *out);
void PushInputMessage(const MSG &m);
void ResetInputState();  // input.cpp: focus, capture, activation, keys

}  // namespace tbw::user
