// The journal of a page written where it stands: the new page is first kept whole in the
// program's own folder, so that a save cut short (a crash, a kill, a pulled plug) is finished
// at the next start instead of leaving a torn page file.
#pragma once
#include "page/page_write.h"
#include "winapi.h"

// Writes and flushes the journal of `page` for the open page file `hPage`, whose name is
// `fileName`; its name goes to `journalName` (MAX_PATH). False when it cannot be kept.
bool WriteJournal(HANDLE hPage, const char *fileName, const PAGEIMAGE &page, char *journalName);
// The page file holds the page (or its old one) again: the journal goes.
void DropJournal(const char *journalName);
// Finishes a save of `fileName` that was cut short: the journal's page is written into the
// file when the file holds what it held before that save, or that save torn part way (a file
// that does not load). Otherwise the journal is dropped: its page is in the file, its save
// never began (the journal is not whole), or the file has been written since.
void ReplayJournal(const char *fileName);
