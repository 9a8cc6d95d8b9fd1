// The calls by which the layer's parts reach one another. Each is implemented by
// the part named beside it; nothing outside src/platform uses them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "surface.h"
#include "window_handle.h"
#include "tbw/types.h"

namespace tbw {

// The screen the program draws on, and that the display shows whole.
constexpr int kScreenWidth = 800, kScreenHeight = 600;

// ---- user (windows) ------------------------------------------------------------
// The screen surface and the visible parts of a window on it. For a DC made by
// BeginPaint the clip is also limited to the paint's update area. hwnd null: the whole screen.
bool ResolveWindowTarget(HWND hwnd, bool paintDc, WindowTarget *out);
Surface &ScreenSurface();

// ---- gdi ------------------------------------------------------------------------
// DCs that draw on a window (GetDC, BeginPaint) and on the screen (GetDC(NULL)).
HDC CreateWindowDC(HWND hwnd, bool paintDc);
void DestroyWindowDC(HDC hdc);

// ---- user: the present and the program's clock (user/present.cpp, program_clock.cpp) --
// Something was drawn on the screen surface inside `area`: it must reach the display in
// time for a person to see it, without a full present for every small redraw.
void NoteScreenDrawn(const IRect &area);
// The program's millisecond clock (user/program_clock.cpp). AppClockRead is what timeGetTime
// returns: on the program's thread it also presents what is due and takes in the
// window system's events (see user/present.h), and under the headless backend it may move
// the test clock on. ClockPeek reads it for the layer's own bookkeeping without side effects.
uint32_t AppClockRead();
// GetTickCount's read, alike but in the steps of the system timer.
uint32_t AppTickRead();
// The program called something other than GetTickCount: a run of tick reads with nothing in
// between, which the clock takes for a busy wait (user/program_clock.cpp), is broken.
void NoteProgramCall();
uint32_t ClockPeek();

// ---- resources ----------------------------------------------------------------------
// An embedded resource's bytes; type and name as FindResourceA takes them.
struct ResourceData {
  const uint8_t *data = nullptr;
  uint32_t size = 0;
};
bool FindEmbeddedResource(const char *type, const char *name, ResourceData *out);

// A cursor or icon image decoded from a resource (.cur / .ico), 32-bit ARGB top-down.
struct CursorImage {
  int width = 0, height = 0, hotX = 0, hotY = 0;
  std::vector<uint32_t> argb;
};
// `want`: the width of the image to pick when the file holds several sizes.
bool LoadResourceCursorImage(const char *type, const char *name, CursorImage *out, int want = 32);

}  // namespace tbw

namespace tbw {

// ---- cross-process window commands (single instance) ----------------------------------
// HWND values carry the id of the process that owns the window (core/window_handle.h).
inline uint32_t WindowOwnerPid(HWND hwnd) {
  return WindowHandleLayout::Pid(reinterpret_cast<uintptr_t>(hwnd));
}
enum RemoteWindowCommand {
  kRemoteIsIconic = 1,
  kRemoteShowWindow,
  kRemoteSetForeground,
  kRemoteEnable,
  kRemoteLastActivePopup
};
// kernel: asks the owning process (same user only) to run the command; returns its result,
// or 0 when that process cannot be reached.
LONG_PTR SendRemoteWindowCommand(HWND hwnd, int command, LONG_PTR arg);
// kernel: starts, once per process, the service that answers other processes' commands.
void StartRemoteWindowService();
// user: runs a command for a window of this process (called on the program's thread).
LONG_PTR RunLocalWindowCommand(HWND hwnd, int command, LONG_PTR arg);
// user: runs `task` on the program's (GUI) thread soon, waking GetMessageA; any thread.
void PostLayerTask(std::function<void()> task);
// user: from now on SIGTERM, SIGHUP and SIGINT, the desktop's way of ending a session, end
// the program's session as Windows does: WM_QUERYENDSESSION, WM_ENDSESSION, then the process
// ends with 0. The whole session end is bounded: a program that has not answered both
// kSessionEndGraceMs after the signal (it hangs, or refused) is ended with 1. The bound is
// generous, so that a save on a slow disk (a card, a stick, a network home) is finished, and
// well inside what desktops wait before they kill. Once per process.
constexpr int kSessionEndGraceMs = 10000;
void WatchSessionEndSignals();
// user: the window system went away under the program (its server ended): the session ends
// as at a logoff, at once, and the process ends with 0 (1 if the program does not come to
// its messages within kSessionEndGraceMs). Any thread; never returns.
[[noreturn]] void EndSessionForLostDisplay();

// ---- gdi services for user ------------------------------------------------------------
// Draws a cursor/icon image with its alpha onto a DC at (x, y).
void DrawArgbImage(HDC hdc, int x, int y, const CursorImage &image);

}  // namespace tbw
