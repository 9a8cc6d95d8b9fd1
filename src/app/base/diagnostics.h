// Message texts from the string table, the assertion box and the debug log.
#pragma once
#include "winapi.h"

// Loads string-table text `id` into text slot `slot` (0 for message texts, 1 for
// captions, so one box can show both) and returns that slot's text.
const char *LoadResString(UINT id, int slot);

// Reports a failed internal check in a box; Cancel destroys the main window.
// Always returns to the caller, which carries on.
void AssertFailed(const char *expr, const char *unit, unsigned line);

// Appends one time-stamped line to "log.txt" when bLogEnabled is set.
// Returns 0 only when the log file cannot be opened.
int WriteLogLine(const char *format, ...);

// Debug log switch; off unless a debugging build turns it on.
extern int bLogEnabled;
