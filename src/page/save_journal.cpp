#include "page/save_journal.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "page/gmem.h"
#include "page/page_file.h"

// A journal: JOURNAL_MAGIC, the page file's name (its length first), the length and the
// checksum of what the page file held before the save, the page's length and its bytes, and a
// checksum of everything before it. It is named after the page file's identity, so that it
// finds the file again whatever name or link led to it; what the file held before tells a save
// cut short from a file that has been written since (the same identity may come back for
// another file once this one is gone).
static const char JOURNAL_MAGIC[4] = {'T', 'B', 'J', '2'};
#define JOURNAL_FIXED_BYTES 24  // magic, name length, old length and checksum, page length, sum
#define JOURNAL_MAX_BYTES (JOURNAL_FIXED_BYTES + MAX_PATH + PAGE_HEADER_BYTES + PAGE_BUFFER_BYTES)

// Makes `folder` unless it is there.
static bool MakeFolder(const char *folder) {
  return CreateDirectoryA(folder, NULL) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// The program's folder for journals; with bMake it is made when missing. False when there is
// none to be had.
static bool JournalFolder(char *folder, bool bMake) {
  char base[MAX_PATH];
  int csidl = CSIDL_LOCAL_APPDATA | (bMake ? CSIDL_FLAG_CREATE : 0);
  if (FAILED(SHGetFolderPathA(NULL, csidl, NULL, SHGFP_TYPE_CURRENT, base))) return false;
  if (snprintf(folder, MAX_PATH, "%s\\Tintabel 3", base) >= MAX_PATH) return false;
  if (bMake && !MakeFolder(folder)) return false;
  size_t n = strlen(folder);
  if (snprintf(folder + n, MAX_PATH - n, "\\Saves") >= (int)(MAX_PATH - n)) return false;
  return !bMake || MakeFolder(folder);
}

// The journal's name for the open file `hPage`, its folder made with bMake.
static bool JournalNameFor(HANDLE hPage, char *journalName, bool bMake) {
  BY_HANDLE_FILE_INFORMATION id;
  char folder[MAX_PATH];
  if (!GetFileInformationByHandle(hPage, &id) || !JournalFolder(folder, bMake)) return false;
  return snprintf(journalName, MAX_PATH, "%s\\%08lX%08lX%08lX.tbj", folder,
                  (unsigned long)id.dwVolumeSerialNumber, (unsigned long)id.nFileIndexHigh,
                  (unsigned long)id.nFileIndexLow) < MAX_PATH;
}

// The name a journal is written under until it is whole.
static bool NewNameFor(const char *journalName, char *newName) {
  return snprintf(newName, MAX_PATH, "%s.new", journalName) < MAX_PATH;
}

// The length and the checksum of all the open file holds; false when it cannot be read.
static bool SumOfFile(HANDLE hFile, DWORD *pLength, DWORD *pSum) {
  static BYTE chunk[65536];
  DWORD length = 0, sum = CHECKSUM_START, read = 0;
  if (SetFilePointer(hFile, 0, NULL, FILE_BEGIN) != 0) return false;
  do {
    if (!ReadFile(hFile, chunk, sizeof chunk, &read, NULL)) return false;
    sum = Checksum(sum, chunk, read);
    length += read;
  } while (read == sizeof chunk);
  *pLength = length;
  *pSum = sum;
  return true;
}

bool WriteJournal(HANDLE hPage, const char *fileName, const PAGEIMAGE &page, char *journalName) {
  char newName[MAX_PATH];
  DWORD was[2];  // what the page file holds now: its length and checksum
  if (!SumOfFile(hPage, &was[0], &was[1]) || !JournalNameFor(hPage, journalName, true) ||
      !NewNameFor(journalName, newName))
    return false;
  const DWORD nameBytes = (DWORD)strlen(fileName);
  const DWORD pageBytes = PAGE_HEADER_BYTES + page.pixelBytes;
  DWORD sum = Checksum(CHECKSUM_START, (const BYTE *)JOURNAL_MAGIC, 4);
  sum = Checksum(sum, (const BYTE *)&nameBytes, 4);
  sum = Checksum(sum, (const BYTE *)fileName, nameBytes);
  sum = Checksum(sum, (const BYTE *)was, sizeof was);
  sum = Checksum(sum, (const BYTE *)&pageBytes, 4);
  sum = Checksum(sum, page.header, PAGE_HEADER_BYTES);
  sum = Checksum(sum, page.pixels, page.pixelBytes);

  HANDLE h =
      CreateFileA(newName, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = WriteAll(h, JOURNAL_MAGIC, 4) && WriteAll(h, &nameBytes, 4) &&
            WriteAll(h, fileName, nameBytes) && WriteAll(h, was, sizeof was) &&
            WriteAll(h, &pageBytes, 4) && WritePageImage(h, page) && WriteAll(h, &sum, 4) &&
            FlushFileBuffers(h);
  ok = CloseHandle(h) && ok;
  // The rename, written through, puts the whole journal in place at once.
  ok = ok && MoveFileExA(newName, journalName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileA(newName);
  return ok;
}

void DropJournal(const char *journalName) { DeleteFileA(journalName); }

// A journal read whole: its page (pointing into the bytes read) and what the page file held
// before the save.
struct JOURNAL {
  PAGEIMAGE page;
  DWORD oldLength, oldSum;
};

// Reads the whole journal into `bytes`; false for a journal that is not whole or not of
// `fileName`.
static bool ReadJournal(HANDLE h, const char *fileName, BYTE *bytes, JOURNAL &journal) {
  DWORD size = 0;
  if (!ReadFile(h, bytes, JOURNAL_MAX_BYTES, &size, NULL) || size < JOURNAL_FIXED_BYTES)
    return false;
  DWORD nameBytes, pageBytes, sum;
  memcpy(&nameBytes, bytes + 4, 4);
  if (memcmp(bytes, JOURNAL_MAGIC, 4) != 0 || nameBytes >= MAX_PATH ||
      size < JOURNAL_FIXED_BYTES + nameBytes + PAGE_HEADER_BYTES)
    return false;
  const BYTE *after = bytes + 8 + nameBytes;  // past the name
  memcpy(&pageBytes, after + 8, 4);
  if (pageBytes < PAGE_HEADER_BYTES || size != JOURNAL_FIXED_BYTES + nameBytes + pageBytes)
    return false;
  memcpy(&sum, bytes + size - 4, 4);
  if (sum != Checksum(CHECKSUM_START, bytes, size - 4)) return false;
  if (nameBytes != strlen(fileName) || memcmp(bytes + 8, fileName, nameBytes) != 0) return false;
  memcpy(&journal.oldLength, after, 4);
  memcpy(&journal.oldSum, after + 4, 4);
  journal.page.header = after + 12;
  journal.page.pixels = journal.page.header + PAGE_HEADER_BYTES;
  journal.page.pixelBytes = pageBytes - PAGE_HEADER_BYTES;
  return true;
}

// The page file as the save cut short may have left it, against its journal.
enum FOUND { FOUND_NO_JOURNAL, FOUND_SAVED, FOUND_UNSAVED, FOUND_OTHER };

// Reads the journal of `fileName` (if any) into `bytes` and tells what the file holds: the
// page of the journal (FOUND_SAVED), what it held before that save (FOUND_UNSAVED), or
// anything else: a save torn part way, or a file written since (FOUND_OTHER). A journal that
// is not whole goes: its save never began. The journal's name goes to `journalName`.
static FOUND Inspect(const char *fileName, BYTE *bytes, JOURNAL &journal, char *journalName) {
  HANDLE hPage = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (hPage == INVALID_HANDLE_VALUE) return FOUND_NO_JOURNAL;
  char newName[MAX_PATH];
  HANDLE hJournal = INVALID_HANDLE_VALUE;
  if (JournalNameFor(hPage, journalName, false)) {
    if (NewNameFor(journalName, newName)) DeleteFileA(newName);  // a journal never finished
    hJournal = CreateFileA(journalName, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, NULL);
  }
  FOUND found = FOUND_NO_JOURNAL;
  if (hJournal != INVALID_HANDLE_VALUE) {
    DWORD length = 0, sum = 0;
    if (!ReadJournal(hJournal, fileName, bytes, journal)) {
      DropJournal(journalName);
    } else if (!SumOfFile(hPage, &length, &sum)) {
      found = FOUND_OTHER;
    } else if (length == PAGE_HEADER_BYTES + journal.page.pixelBytes &&
               sum == PageImageSum(journal.page)) {
      found = FOUND_SAVED;
    } else {
      found = length == journal.oldLength && sum == journal.oldSum ? FOUND_UNSAVED : FOUND_OTHER;
    }
    CloseHandle(hJournal);
  }
  CloseHandle(hPage);
  return found;
}

void ReplayJournal(const char *fileName) {
  BYTE *bytes = new (std::nothrow) BYTE[JOURNAL_MAX_BYTES];
  if (!bytes) return;
  JOURNAL journal;
  char journalName[MAX_PATH];
  FOUND found = Inspect(fileName, bytes, journal, journalName);
  // A file that is neither the page before the save nor after it is the save torn part way
  // only if it does not load (the overwrite puts its first bytes down last). One that loads
  // has been written since: the journal is stale, and replaying it would undo that.
  if (found == FOUND_SAVED || (found == FOUND_OTHER && PageFileLoads(fileName))) {
    DropJournal(journalName);
  } else if (found != FOUND_NO_JOURNAL) {
    HANDLE hPage = CreateFileA(fileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    char sameName[MAX_PATH];
    if (hPage != INVALID_HANDLE_VALUE) {
      DWORD dwError = 0;
      if (JournalNameFor(hPage, sameName, false) && strcmp(sameName, journalName) == 0 &&
          OverwriteWithPage(hPage, journal.page, true, &dwError) == OVERWRITE_DONE)
        DropJournal(journalName);
      CloseHandle(hPage);
    }
  }
  delete[] bytes;
}
