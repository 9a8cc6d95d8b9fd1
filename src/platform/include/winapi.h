// The one header the application includes for the Windows API.
// On Windows it brings in the real SDK; elsewhere our own layer's declarations.
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <mmsystem.h>
#include <commdlg.h>
#include <ddraw.h>
#include <shlobj.h>
// UTF-16 string literals for dialog templates.
#define TBW(s) L##s
// A variable that every process started from the program file shares.
#define TB_PROCESS_SHARED(type, name) __attribute__((section(".shr"), shared)) type name = 0
#else
#include "tbw/types.h"
#include "tbw/kernel.h"
#include "tbw/user.h"
#include "tbw/gdi.h"
#include "tbw/winmm.h"
#include "tbw/ddraw.h"
#include "tbw/commdlg.h"
#define TBW(s) u##s
#define TB_PROCESS_SHARED(type, name) \
  type &name = *static_cast<type *>(TbwProcessSharedCell(#name, sizeof(type)))
#endif
