#include "page/animation.h"

#include "app/base/globals.h"
#include "app/base/input_discard.h"
#include "page/animation_lock.h"
#include "page/fill.h"
#include "page/page_file.h"
#include "page/wipe.h"
#include "sound/sound_effects.h"

int bAnimating;
int nFramesDrawn;

// Requests that arrived while an animation ran and must not run inside it: closing the main
// window frees the page the animation is working on.
static int bCloseHeld;
static int bQuitHeld;
static WPARAM nQuitCode;

void BeginAnimation() {
  hcurCurrent = hcurWait;
  SetCursor(hcurWait);
  EnableWindow(hwndMain, FALSE);
  bAnimating = 1;
}

// Every mouse message, wheel and extra buttons included.
#define MOUSE_ANY_LAST 0x020E

void EndAnimation() {
  bAnimating = 0;
  EnableWindow(hwndMain, TRUE);
  DiscardMainAndButtonInput();
  if (bCloseHeld) {
    bCloseHeld = 0;
    PostMessageA(hwndMain, WM_CLOSE, 0, 0);
  }
  if (bQuitHeld) {
    bQuitHeld = 0;
    PostQuitMessage(static_cast<int>(nQuitCode));
  }
}

void RestoreCursorAndFocus(HWND hwnd) {
  POINT pt = {0, 0};
  GetCursorPos(&pt);
  PostMessageA(hwndMain, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
  SetFocus(hwnd);
}

void WaitForNextFrameTick() {
  while (dwTick - dwFrameTick < 1) dwTick = GetTickCount();
  dwFrameTick = dwTick;
}

void StartLoopSoundWhenDue(int soundId) {
  if (bLoopSound == 0 && dwTick > dwLoopSoundDue) {
    LoopSoundEffect(soundId);
    bLoopSound = 1;
  }
}

void DrawAnimationFrame() {
  HDC hdc = GetDC(hwndMain);
  DrawPage(hdc);
  ReleaseDC(hwndMain, hdc);
  nFramesDrawn++;
}

static bool IsInput(UINT message) {
  return (message >= KEY_INPUT_FIRST && message <= KEY_INPUT_LAST) ||
         (message >= MOUSE_INPUT_FIRST && message <= MOUSE_ANY_LAST);
}

void HandleOneWaitingMessage() {
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return;
  if (IsInput(msg.message)) return;
  if (msg.message == WM_COMMAND && msg.hwnd == hwndMain) return;
  if (msg.message == WM_CLOSE && msg.hwnd == hwndMain) {
    bCloseHeld = 1;
    return;
  }
  if (msg.message == WM_QUIT) {
    bQuitHeld = 1;
    nQuitCode = msg.wParam;
    return;
  }
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

void FinishAnimationAtOnce() {
  FinishFillAtOnce();
  FinishWipeAtOnce();
}
