// The safety net of Clear: before a page that holds colouring is wiped, a copy of it goes to
// the program's own folder ("Tintabel 3\Cleared" in the local application data), the last
// three of each page as NAME.TB3.1 (the newest), .2 and .3. The parent's page maker brings
// one back; the program itself never reads them.
#pragma once
#include "winapi.h"

#define CLEARED_COPIES 3

// Keeps the page in memory, which came from `fileName`, when it holds any colouring. A copy
// that cannot be written is not told: the wipe goes on as it always has.
void KeepClearedCopy(const char *fileName);
