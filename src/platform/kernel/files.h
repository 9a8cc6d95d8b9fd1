// Shared by the two families of file calls.
#pragma once
#include "tbw/types.h"

namespace tbw {

// Opens a file as CreateFileA does (access, creation disposition, flags and attributes);
// returns the descriptor, or -1 with the last error set.
int OpenHostFile(const char *name, DWORD access, DWORD disposition, DWORD flagsAndAttributes);

}  // namespace tbw
