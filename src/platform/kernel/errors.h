// Last-error codes: the per-thread value behind GetLastError, and errno translated to it.
#pragma once
#include "tbw/types.h"

namespace tbw {

DWORD Win32ErrorFromErrno(int err);
// Sets the last error from errno (or the given value) and returns it.
DWORD SetLastErrorFromErrno(int err);

}  // namespace tbw
