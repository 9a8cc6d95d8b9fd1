// Whether two open files, or two names, are one and the same file: the only sure test of a
// name that the system gave back in the code page, where letters outside it are replaced.
#pragma once
#include "winapi.h"

bool SameFile(HANDLE hA, HANDLE hB);
// False when either name cannot be opened.
bool SameFileNamed(const char *pszA, const char *pszB);
