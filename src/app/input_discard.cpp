#include "app/input_discard.h"

#include "app/globals.h"

static void DiscardRange(UINT first, UINT last) {
  MSG msg;
  while (PeekMessageA(&msg, hwndMain, first, last, PM_REMOVE)) {
  }
}

void DiscardMainWindowInput() {
  DiscardRange(KEY_INPUT_FIRST, KEY_INPUT_LAST);
  DiscardRange(MOUSE_INPUT_FIRST, MOUSE_INPUT_LAST);
}
