// Shared by the two families of file calls.
#pragma once
#include <string>

#include "tbw/types.h"

namespace tbw {

// Opens a file as CreateFileA does (access, creation disposition, flags and attributes);
// returns the descriptor, or -1 with the last error set.
int OpenHostFile(const char *name, DWORD access, DWORD disposition, DWORD flagsAndAttributes);

// fsync of the folder that holds `path`, so that a rename in it is on disk.
bool SyncFolderOf(const std::string &path);

}  // namespace tbw
