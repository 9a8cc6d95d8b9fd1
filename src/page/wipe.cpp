#include "page/wipe.h"

#include <cstring>

#include "page/animation.h"
#include "page/animation_lock.h"
#include "page/cleared_copies.h"
#include "page/colours.h"
#include "page/fill.h"
#include "page/gmem.h"
#include "page/page_file.h"
#include "page/page_list.h"
#include "page/point_queue.h"
#include "sound/sound_effects.h"

// The mask value that marks a point of lpDibClear as reached by the wave.
#define WIPE_VISITED 225
#define WIPE_UNVISITED 1

// The running wipe's frontier, for a session end that cannot wait for it.
static PointQueue *pWipeQueue;

void FinishWipeAtOnce() {
  if (!pWipeQueue) return;
  pWipeQueue->Clear();
  // The wave passes through the lines and reaches every point of the page.
  const DWORD n = static_cast<DWORD>(PageWidth()) * static_cast<DWORD>(PageHeight());
  for (DWORD i = 0; i < n; i++) {
    lpDibClear[i] = WIPE_VISITED;
    if (lpDib[i] != LINE_INDEX) lpDib[i] = BLANK_INDEX;
  }
  bPageClear = 1;
}

int OnClearPage(HWND hwnd) {
  if (bAnimating || bPageClear != 0) return 0;
  if (CurrentPageInMemory()) KeepClearedCopy(PageFiles[nPage]);
  BeginAnimation();
  ClearWipe();
  EndAnimation();
  bPageClear = 1;
  RestoreCursorAndFocus(hwnd);
  return 0;
}

void ClearWipe() {
  const int w = PageWidth();
  const int h = PageHeight();
  if (lpDib == nullptr || lpDibClear == nullptr || w <= 0 || h <= 0 ||
      static_cast<DWORD>(w) * static_cast<DWORD>(h) > PAGE_BUFFER_BYTES)
    return;

  // The designed page's centre; a page too small to hold it starts from its own centre.
  int cx = w > WIPE_START_X ? WIPE_START_X : w / 2;
  int cy = h > WIPE_START_Y ? WIPE_START_Y : h / 2;
  bLoopSound = 0;
  memset(lpDibClear, WIPE_UNVISITED, static_cast<size_t>(w) * h);
  PlaySoundEffect(WIPE_START_SOUND);
  nFramesDrawn = 0;
  dwFrameTick = dwTick = GetTickCount();
  dwLoopSoundDue = dwTick + LOOP_SOUND_DELAY_MS;
  int fx = cx, fy = cy;

  // The wave passes through the lines: the mask, not the page, says where it has been.
  auto visit = [&](PointQueue &queue, int px, int py) {
    const int i = (h - 1 - py) * w + px;
    if (lpDibClear[i] != WIPE_VISITED) {
      queue.Push(px, py);
      lpDibClear[i] = WIPE_VISITED;
      if (lpDib[i] != LINE_INDEX) lpDib[i] = BLANK_INDEX;
    }
  };

  // The start point is not marked: its neighbours reach it again like any other point.
  PointQueue queue(cx, cy);
  pWipeQueue = &queue;
  while (!queue.IsEmpty()) {
    // One frame: the points up to WIPE_RING_STEP rings beyond where the last frame ended.
    while (!queue.IsEmpty()) {
      if (cx + cy >= fx + fy + WIPE_RING_STEP) break;
      cx = queue.pHead->x;
      cy = queue.pHead->y;
      if (cy - 1 >= 0) visit(queue, cx, cy - 1);
      if (cy + 1 < h) visit(queue, cx, cy + 1);
      if (cx - 1 >= 0) visit(queue, cx - 1, cy);
      if (cx + 1 < w) visit(queue, cx + 1, cy);
      queue.PopFront();
    }
    fx = cx;
    fy = cy;
    dwTick = GetTickCount();
    WaitForNextFrameTick();
    StartLoopSoundWhenDue(WIPE_LOOP_SOUND);
    DrawAnimationFrame();
    HandleOneWaitingMessage();
  }
  pWipeQueue = nullptr;
  DrawAnimationFrame();
  if (bLoopSound) StopSoundEffect();
}
