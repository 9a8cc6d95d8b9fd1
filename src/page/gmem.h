// Zero-filled fixed-address memory blocks with an out-of-memory retry handler,
// and the three page-sized blocks.
#pragma once
#include "winapi.h"

// Asked when an allocation fails; non-zero means try again.
typedef int (*OUTOFMEMORYHANDLER)(DWORD byteCount);

void *MemAlloc(DWORD byteCount);
void MemFree(void *p);
// Returns the handler registered before.
OUTOFMEMORYHANDLER SetOutOfMemoryHandler(OUTOFMEMORYHANDLER handler);
// The Retry/Cancel box start-up registers; 1 for Retry.
int OutOfMemoryBox(DWORD byteCount);
// Allocates lpDib, lpDibClear and lpDibPrint; on failure frees them all and returns 0.
int AllocPageBuffers();
// Frees the three page blocks (those allocated) and sets them to NULL.
void FreePageBuffers();

#define PAGE_BUFFER_BYTES 303600UL   // 660 x 460
#define PRINT_BUFFER_BYTES 312624UL  // 468 x 668
