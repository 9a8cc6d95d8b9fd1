// timeGetTime: the same millisecond clock as GetTickCount.
#include "core/contracts.h"
#include "winapi.h"

DWORD WINAPI timeGetTime(void) { return tbw::AppClockRead(); }
