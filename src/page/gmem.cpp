#include "page/gmem.h"

#include "app/base/diagnostics.h"
#include "app/base/globals.h"
#include "page/page_file.h"

static OUTOFMEMORYHANDLER pfnOutOfMemory = NULL;
// Non-zero while the handler runs: an allocation made from inside it (its box pumps
// messages) fails at once instead of stacking a second box.
static int nHandlerDepth = 0;

void *MemAlloc(DWORD byteCount) {
  for (;;) {
    HGLOBAL hMem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, byteCount);
    if (hMem) {
      void *p = GlobalLock(hMem);
      if (p) return p;
      GlobalFree(hMem);
    }
    int retry = 0;
    if (pfnOutOfMemory && nHandlerDepth == 0) {
      nHandlerDepth++;
      retry = pfnOutOfMemory(byteCount);
      nHandlerDepth--;
    }
    if (!retry) return NULL;
  }
}

void MemFree(void *p) {
  if (!p) return;
  HGLOBAL hMem = GlobalHandle(p);
  if (!hMem) return;
  GlobalUnlock(hMem);
  GlobalFree(hMem);
}

OUTOFMEMORYHANDLER SetOutOfMemoryHandler(OUTOFMEMORYHANDLER handler) {
  OUTOFMEMORYHANDLER previous = pfnOutOfMemory;
  pfnOutOfMemory = handler;
  return previous;
}

int OutOfMemoryBox(DWORD) {
  return MessageBoxA(hwndMain, "There is not enough memory to play this game.", "Error",
                     MB_RETRYCANCEL) == IDRETRY;
}

void FreePageBuffers() {
  MemFree(lpDib);
  lpDib = NULL;
  MemFree(lpDibClear);
  lpDibClear = NULL;
  MemFree(lpDibPrint);
  lpDibPrint = NULL;
}

int AllocPageBuffers() {
  if (!(lpDib = (BYTE *)MemAlloc(PAGE_BUFFER_BYTES))) {
    AssertFailed("lpDib", "Gmem", 20);
  } else if (!(lpDibClear = (BYTE *)MemAlloc(PAGE_BUFFER_BYTES))) {
    AssertFailed("lpDibClear", "Gmem", 26);
  } else if (!(lpDibPrint = (BYTE *)MemAlloc(PRINT_BUFFER_BYTES))) {
    AssertFailed("lpDibPrint", "Gmem", 31);
  } else {
    return 1;
  }
  FreePageBuffers();
  return 0;
}
