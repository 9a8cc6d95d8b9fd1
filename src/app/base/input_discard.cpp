#include "app/base/input_discard.h"

#include "app/base/globals.h"

// Button messages taken out on the way to the main window's own, to be put back.
#define KEPT_MAX 64

struct DISCARD {
  BOOL bButtonsToo;
  MSG kept[KEPT_MAX];
  int nKept;
  BOOL bQuit;
  WPARAM nQuitCode;
};

// A window filter also yields the children's messages, and PeekMessage hands out a quit
// request whatever the filter: neither may be lost here.
static void DiscardRange(DISCARD *discard, UINT first, UINT last) {
  MSG msg;
  while (PeekMessageA(&msg, hwndMain, first, last, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      discard->bQuit = TRUE;
      discard->nQuitCode = msg.wParam;
    } else if (msg.hwnd != hwndMain && !discard->bButtonsToo && discard->nKept < KEPT_MAX) {
      discard->kept[discard->nKept++] = msg;
    }
  }
}

static void Discard(BOOL bButtonsToo) {
  DISCARD discard = {};
  discard.bButtonsToo = bButtonsToo;
  DiscardRange(&discard, KEY_INPUT_FIRST, KEY_INPUT_LAST);
  DiscardRange(&discard, MOUSE_INPUT_FIRST, MOUSE_INPUT_LAST);
  for (int i = 0; i < discard.nKept; i++) {
    const MSG &msg = discard.kept[i];
    PostMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  }
  if (discard.bQuit) PostQuitMessage(static_cast<int>(discard.nQuitCode));
}

void DiscardMainWindowInput() { Discard(FALSE); }

void DiscardMainAndButtonInput() { Discard(TRUE); }
