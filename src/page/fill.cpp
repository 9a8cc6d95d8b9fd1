#include "page/fill.h"

#include "app/base/globals.h"
#include "page/animation.h"
#include "page/animation_lock.h"
#include "page/colours.h"
#include "page/page_file.h"
#include "page/picker.h"
#include "page/point_queue.h"
#include "sound/sound_effects.h"

DWORD dwTick;
DWORD dwFrameTick;
DWORD dwLoopSoundDue;
int bLoopSound;

// The running fill's frontier and colour, for a session end that cannot wait for it.
static PointQueue *pFillQueue;
static int nFillColour;

void FinishFillAtOnce() {
  if (!pFillQueue) return;
  while (!pFillQueue->IsEmpty()) SpreadFromHead(*pFillQueue, nFillColour);
  bPageClear = 0;
}

int OnPageClick(HWND hwnd, LPARAM lParam) {
  // A click that was already queued when a fill or wipe began must not start another inside it.
  if (bAnimating || lpDib == nullptr) return 0;
  int x = static_cast<int>(LOWORD(lParam)) - PAGE_LEFT;
  int y = static_cast<int>(HIWORD(lParam)) - PAGE_TOP;
  if (x < 0 || y < 0 || x >= PageWidth() || y >= PageHeight()) return 0;
  BYTE p = *PagePixel(x, y);
  if (p == LINE_INDEX || p == nColour) return 0;

  BeginAnimation();
  FloodFill(x, y, nColour);
  EndAnimation();
  bPageClear = 0;
  RestoreCursorAndFocus(hwnd);
  return 0;
}

void SpreadFromHead(PointQueue &queue, int colour) {
  const int w = PageWidth();
  const int h = PageHeight();
  const BYTE paint = static_cast<BYTE>(colour);
  const int cx = queue.pHead->x;
  const int cy = queue.pHead->y;
  BYTE *const centre = lpDib + (h - 1 - cy) * w + cx;
  // Painted when queued, so no point is queued twice. Rows are bottom-up: up is +w.
  auto visit = [&](BYTE *pixel, int px, int py) {
    if (*pixel != LINE_INDEX && *pixel != paint) {
      queue.Push(px, py);
      *pixel = paint;
    }
  };
  if (cy - 1 >= 0) visit(centre + w, cx, cy - 1);
  if (cy + 1 < h) visit(centre - w, cx, cy + 1);
  if (cx - 1 >= 0) visit(centre - 1, cx - 1, cy);
  if (cx + 1 < w) visit(centre + 1, cx + 1, cy);
  queue.PopFront();
}

void FloodFill(int x, int y, int colour) {
  PlaySoundEffect(DrawFromSoundBag(FILL_START_FIRST, FILL_START_LAST));
  nFramesDrawn = 0;
  bLoopSound = 0;
  dwFrameTick = dwTick = GetTickCount();
  dwLoopSoundDue = dwTick + LOOP_SOUND_DELAY_MS;

  PointQueue queue(x, y);
  *PagePixel(x, y) = static_cast<BYTE>(colour);
  int nPoints = 0;
  pFillQueue = &queue;
  nFillColour = colour;
  while (!queue.IsEmpty()) {
    SpreadFromHead(queue, colour);
    dwTick = GetTickCount();
    if (++nPoints > FILL_FRAME_POINTS) {
      nPoints = 0;
      WaitForNextFrameTick();
      StartLoopSoundWhenDue(FILL_LOOP_SOUND);
      DrawAnimationFrame();
    }
    HandleOneWaitingMessage();
  }
  pFillQueue = nullptr;
  DrawAnimationFrame();
  if (bLoopSound) StopSoundEffect();
}
