#include "page/save_journal.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "page/gmem.h"

// A journal: JOURNAL_MAGIC, the page file's name (its length first), the page's length and
// its bytes, and a checksum of everything before it. It is named after the page file's
// identity, so that it finds the file again whatever name or link led to it.
static const char JOURNAL_MAGIC[4] = {'T', 'B', 'J', '1'};
#define JOURNAL_MAX_BYTES (16 + MAX_PATH + PAGE_HEADER_BYTES + PAGE_BUFFER_BYTES)

// FNV-1a, carried on over several blocks.
static DWORD Checksum(DWORD sum, const BYTE *bytes, DWORD count) {
  for (DWORD i = 0; i < count; i++) sum = (sum ^ bytes[i]) * 16777619u;
  return sum;
}
#define CHECKSUM_START 2166136261u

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

bool WriteJournal(HANDLE hPage, const char *fileName, const PAGEIMAGE &page, char *journalName) {
  char newName[MAX_PATH];
  if (!JournalNameFor(hPage, journalName, true) || !NewNameFor(journalName, newName)) return false;
  const DWORD nameBytes = (DWORD)strlen(fileName);
  const DWORD pageBytes = PAGE_HEADER_BYTES + page.pixelBytes;
  DWORD sum = Checksum(CHECKSUM_START, (const BYTE *)JOURNAL_MAGIC, 4);
  sum = Checksum(sum, (const BYTE *)&nameBytes, 4);
  sum = Checksum(sum, (const BYTE *)fileName, nameBytes);
  sum = Checksum(sum, (const BYTE *)&pageBytes, 4);
  sum = Checksum(sum, page.header, PAGE_HEADER_BYTES);
  sum = Checksum(sum, page.pixels, page.pixelBytes);

  HANDLE h =
      CreateFileA(newName, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = WriteAll(h, JOURNAL_MAGIC, 4) && WriteAll(h, &nameBytes, 4) &&
            WriteAll(h, fileName, nameBytes) && WriteAll(h, &pageBytes, 4) &&
            WritePageImage(h, page) && WriteAll(h, &sum, 4) && FlushFileBuffers(h);
  ok = CloseHandle(h) && ok;
  // The rename, written through, puts the whole journal in place at once.
  ok = ok && MoveFileExA(newName, journalName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileA(newName);
  return ok;
}

void DropJournal(const char *journalName) { DeleteFileA(journalName); }

// Reads the whole journal; its page goes to `page` (pointing into `bytes`). False for a
// journal that is not whole or not of `fileName`.
static bool ReadJournal(HANDLE h, const char *fileName, BYTE *bytes, PAGEIMAGE &page) {
  DWORD size = 0;
  if (!ReadFile(h, bytes, JOURNAL_MAX_BYTES, &size, NULL) || size < 16) return false;
  DWORD nameBytes, pageBytes, sum;
  memcpy(&nameBytes, bytes + 4, 4);
  if (memcmp(bytes, JOURNAL_MAGIC, 4) != 0 || nameBytes >= MAX_PATH ||
      size < 16 + nameBytes + PAGE_HEADER_BYTES)
    return false;
  memcpy(&pageBytes, bytes + 8 + nameBytes, 4);
  if (pageBytes < PAGE_HEADER_BYTES || size != 16 + nameBytes + pageBytes) return false;
  memcpy(&sum, bytes + size - 4, 4);
  if (sum != Checksum(CHECKSUM_START, bytes, size - 4)) return false;
  if (nameBytes != strlen(fileName) || memcmp(bytes + 8, fileName, nameBytes) != 0) return false;
  page.header = bytes + 12 + nameBytes;
  page.pixels = page.header + PAGE_HEADER_BYTES;
  page.pixelBytes = pageBytes - PAGE_HEADER_BYTES;
  return true;
}

// Whether the open file holds exactly the page.
static bool HoldsPage(HANDLE hFile, const PAGEIMAGE &page, BYTE *scratch) {
  const DWORD pageBytes = PAGE_HEADER_BYTES + page.pixelBytes;
  DWORD read = 0;
  return GetFileSize(hFile, NULL) == pageBytes && SetFilePointer(hFile, 0, NULL, FILE_BEGIN) == 0 &&
         ReadFile(hFile, scratch, pageBytes, &read, NULL) && read == pageBytes &&
         memcmp(scratch, page.header, PAGE_HEADER_BYTES) == 0 &&
         memcmp(scratch + PAGE_HEADER_BYTES, page.pixels, page.pixelBytes) == 0;
}

void ReplayJournal(const char *fileName) {
  HANDLE hPage = CreateFileA(fileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (hPage == INVALID_HANDLE_VALUE) return;
  char journalName[MAX_PATH], newName[MAX_PATH];
  HANDLE hJournal = INVALID_HANDLE_VALUE;
  if (JournalNameFor(hPage, journalName, false)) {
    if (NewNameFor(journalName, newName)) DeleteFileA(newName);  // a journal never finished
    hJournal = CreateFileA(journalName, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, NULL);
  }
  if (hJournal == INVALID_HANDLE_VALUE) {
    CloseHandle(hPage);
    return;
  }
  BYTE *bytes = new (std::nothrow) BYTE[2 * JOURNAL_MAX_BYTES];
  if (bytes) {
    PAGEIMAGE page;
    bool whole = ReadJournal(hJournal, fileName, bytes, page);
    CloseHandle(hJournal);
    DWORD dwError = 0;
    if (!whole || HoldsPage(hPage, page, bytes + JOURNAL_MAX_BYTES) ||
        OverwriteWithPage(hPage, page, &dwError) == OVERWRITE_DONE)
      DropJournal(journalName);
    delete[] bytes;
  } else {
    CloseHandle(hJournal);
  }
  CloseHandle(hPage);
}
