// Saving the page into its file. Where the page file can be replaced and stay what it was,
// the page goes to a temporary file beside it, flushed and then renamed over it, so that a
// crash at any moment leaves the old page or the new one. Elsewhere (a folder where no file
// can be made, a page with several names, a page the user does not own, a page whose real
// place cannot be told) it is written where it stands, under a journal.
#include <cstdio>
#include <cstring>

#include "app/base/diagnostics.h"
#include "app/base/globals.h"
#include "app/base/same_file.h"
#include "page/gmem.h"
#include "page/page_file.h"
#include "page/page_write.h"
#include "page/save_journal.h"

// Where an open file really lies, every link followed; 0 when that cannot be told. Windows
// before Vista has neither file links nor the call, which is therefore looked up.
typedef DWORD(WINAPI *FINALPATHPROC)(HANDLE, LPSTR, DWORD, DWORD);
static FINALPATHPROC FinalPathCall() {
  static FINALPATHPROC pfnFinalPath = reinterpret_cast<FINALPATHPROC>(reinterpret_cast<void *>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleA")));
  return pfnFinalPath;
}

enum PLACE { PLACE_AS_NAMED, PLACE_RESOLVED, PLACE_UNKNOWN };

// Where the open page file `hPage`, opened as `fileName`, lies: the name every link resolved
// (in `target`) when that name leads back to the same file; the name as given where there is
// nothing to resolve or the resolved name does not name the file (a folder named outside the
// code page comes back with its letters replaced); unknown when the call fails, as for a
// link to a name longer than MAX_PATH.
static PLACE PlaceOf(HANDLE hPage, const char *fileName, char *target) {
  snprintf(target, MAX_PATH, "%s", fileName);
  FINALPATHPROC pfnFinalPath = FinalPathCall();
  if (!pfnFinalPath) return PLACE_AS_NAMED;
  char resolved[MAX_PATH];
  DWORD n = pfnFinalPath(hPage, resolved, MAX_PATH, FILE_NAME_NORMALIZED);
  if (n == 0 || n >= MAX_PATH) return PLACE_UNKNOWN;
  HANDLE hBack = CreateFileA(resolved, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (hBack == INVALID_HANDLE_VALUE) return PLACE_AS_NAMED;
  bool same = SameFile(hPage, hBack);
  CloseHandle(hBack);
  if (!same) return PLACE_AS_NAMED;
  memcpy(target, resolved, n + 1);
  return PLACE_RESOLVED;
}

// The temporary file of a save: beside the file that the page file's name leads to.
static bool TempNameFor(const char *target, char *tempName) {
  return snprintf(tempName, MAX_PATH, "%s.tmp", target) < MAX_PATH;
}

// Removes `tempName` if it was last written before `ftStart`.
static void RemoveIfOlder(const char *tempName, const FILETIME &ftStart) {
  HANDLE h = CreateFileA(tempName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return;
  FILETIME ftWrite;
  BOOL bOld = GetFileTime(h, NULL, NULL, &ftWrite) && CompareFileTime(&ftWrite, &ftStart) < 0;
  CloseHandle(h);
  if (bOld) DeleteFileA(tempName);
}

void RecoverSave(const char *fileName, const FILETIME &ftStart) {
  ReplayJournal(fileName);
  char tempName[MAX_PATH];
  if (TempNameFor(fileName, tempName)) RemoveIfOlder(tempName, ftStart);
  HANDLE hPage = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (hPage == INVALID_HANDLE_VALUE) return;
  char target[MAX_PATH];
  PLACE place = PlaceOf(hPage, fileName, target);
  CloseHandle(hPage);
  if (place == PLACE_RESOLVED && TempNameFor(target, tempName)) RemoveIfOlder(tempName, ftStart);
}

static DWORD dwSaveError;

static int SaveFails(DWORD dwError) {
  dwSaveError = dwError ? dwError : ERROR_INVALID_PARAMETER;
  return 0;
}

// Writes the page where `fileName` stands, under a journal that the next start finishes if
// this is cut short. Without a place for the journal it is written all the same, as the
// only way left, with the old bytes put back if it fails.
static int SaveInPlace(const char *fileName, const PAGEIMAGE &page) {
  HANDLE hPage = CreateFileA(fileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (hPage == INVALID_HANDLE_VALUE) return SaveFails(GetLastError());
  char journalName[MAX_PATH];
  bool bJournal = WriteJournal(hPage, fileName, page, journalName);
  DWORD dwError = 0;
  OVERWRITE result = OverwriteWithPage(hPage, page, bJournal, &dwError);
  CloseHandle(hPage);
  // A torn page keeps its journal, which puts the new page in at the next start.
  if (bJournal && result != OVERWRITE_TORN) DropJournal(journalName);
  return result == OVERWRITE_DONE ? 1 : SaveFails(dwError);
}

// Writes the page into a new temporary file `tempName`; false with the file removed.
static bool WriteTemp(const char *tempName, const PAGEIMAGE &page, DWORD *pdwError) {
  DeleteFileA(tempName);  // left by a save that was cut short
  HANDLE hTemp =
      CreateFileA(tempName, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
  if (hTemp == INVALID_HANDLE_VALUE) {
    *pdwError = GetLastError();
    return false;
  }
  bool ok = WritePageImage(hTemp, page) && FlushFileBuffers(hTemp);
  if (!ok) *pdwError = GetLastError();
  if (!CloseHandle(hTemp) && ok) {
    *pdwError = GetLastError();
    ok = false;
  }
  if (!ok) DeleteFileA(tempName);
  return ok;
}

// A page file that is not there yet: made whole under its name at once.
static int SaveNewFile(const char *fileName, const PAGEIMAGE &page) {
  char tempName[MAX_PATH];
  DWORD dwError = 0;
  if (!TempNameFor(fileName, tempName)) return SaveFails(ERROR_INVALID_NAME);
  if (!WriteTemp(tempName, page, &dwError)) return SaveFails(dwError);
  if (MoveFileExA(tempName, fileName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 1;
  dwError = GetLastError();
  DeleteFileA(tempName);
  return SaveFails(dwError);
}

// An existing page file: replaced by a temporary file where that keeps it the file it was.
static int SaveOverPage(const char *fileName, const PAGEIMAGE &page) {
  HANDLE hPage = CreateFileA(fileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (hPage == INVALID_HANDLE_VALUE) return SaveFails(GetLastError());  // not ours to write
  // A page with several names (hard links) stays one file only when written where it is.
  BY_HANDLE_FILE_INFORMATION id;
  bool bLinked = GetFileInformationByHandle(hPage, &id) && id.nNumberOfLinks > 1;
  char target[MAX_PATH], tempName[MAX_PATH];
  PLACE place = PlaceOf(hPage, fileName, target);
  CloseHandle(hPage);  // the replacement needs the page file to itself
  if (bLinked || place == PLACE_UNKNOWN || !TempNameFor(target, tempName))
    return SaveInPlace(fileName, page);
  DWORD dwError = 0;
  if (!WriteTemp(tempName, page, &dwError)) {
    // A folder where no file can be made: the page file itself may still be written.
    return dwError == ERROR_ACCESS_DENIED ? SaveInPlace(fileName, page) : SaveFails(dwError);
  }
  if (ReplaceFileA(target, tempName, NULL, 0, NULL, NULL)) return 1;
  // Not to be replaced as it is (another owner, a link that could not be followed).
  DeleteFileA(tempName);
  return SaveInPlace(fileName, page);
}

// The page in memory as its file is to hold it, its headers put together in `header`
// (PAGE_HEADER_BYTES); false when there is no page to save.
static bool PageImageInMemory(BYTE *header, PAGEIMAGE &page) {
  const long long w = PageWidth(), h = PageHeight();
  if (!lpDib || w <= 0 || h <= 0 || w * h > (long long)PAGE_BUFFER_BYTES) return false;
  memcpy(header, &bmfhPage, sizeof bmfhPage);
  memcpy(header + sizeof bmfhPage, &bmiPage, sizeof bmiPage);
  page.header = header;
  page.pixels = lpDib;
  page.pixelBytes = (DWORD)(w * h);
  return true;
}

// The checksum of the page as it was loaded from its file or last saved into one.
static DWORD dwSumInFile;
static bool bSumInFile = false;

void NotePageAsInFile() {
  BYTE header[PAGE_HEADER_BYTES];
  PAGEIMAGE page;
  bSumInFile = PageImageInMemory(header, page);
  if (bSumInFile) dwSumInFile = PageImageSum(page);
}

int PageHoldsNewColouring() {
  BYTE header[PAGE_HEADER_BYTES];
  PAGEIMAGE page;
  if (!PageImageInMemory(header, page)) return 0;
  return !bSumInFile || PageImageSum(page) != dwSumInFile;
}

int WritePageFile(const char *fileName, DWORD *pdwError) {
  dwSaveError = 0;
  int ok = 0;
  BYTE header[PAGE_HEADER_BYTES];
  PAGEIMAGE page;
  // Never replace a page file with a page that is not there.
  if (PageImageInMemory(header, page)) {
    DWORD attributes = GetFileAttributesA(fileName);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      DWORD dwError = GetLastError();
      ok = dwError == ERROR_FILE_NOT_FOUND ? SaveNewFile(fileName, page) : SaveFails(dwError);
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      ok = SaveFails(ERROR_DIRECTORY);
    } else if (attributes & FILE_ATTRIBUTE_READONLY) {
      ok = SaveFails(ERROR_ACCESS_DENIED);  // a read-only page is left alone
    } else {
      ok = SaveOverPage(fileName, page);
    }
  }
  if (ok) NotePageAsInFile();
  if (pdwError) *pdwError = ok ? 0 : dwSaveError;
  return ok;
}

// The reason of a failed save in plain words: a string-table id.
static UINT ReasonText(DWORD dwError) {
  switch (dwError) {
    case ERROR_ACCESS_DENIED:
      return 11;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return 12;
    case ERROR_WRITE_PROTECT:
      return 13;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return 14;
    default:
      return 15;
  }
}

// The page files whose failed save has been told in this run.
#define TOLD_MAX 16
static char szTold[TOLD_MAX][MAX_PATH];
static int nTold = 0;
// A folder (or page) that cannot be written has been told: every page there fails alike.
static bool bUnwritableTold = false;

static bool ToldBefore(const char *fileName, DWORD dwError) {
  if (dwError == ERROR_ACCESS_DENIED || dwError == ERROR_WRITE_PROTECT) {
    bool told = bUnwritableTold;
    bUnwritableTold = true;
    return told;
  }
  for (int i = 0; i < nTold; i++)
    if (strcmp(szTold[i], fileName) == 0) return true;
  if (nTold < TOLD_MAX) snprintf(szTold[nTold++], MAX_PATH, "%s", fileName);
  return false;
}

static void SaveFailedBox(const char *fileName, DWORD dwError) {
  if (ToldBefore(fileName, dwError)) return;
  char reason[512], text[1024];
  snprintf(reason, sizeof reason, "%s", LoadResString(ReasonText(dwError), 0));
  snprintf(text, sizeof text, LoadResString(10, 0), fileName, reason);
  MessageBoxA(hwndMain, text, LoadResString(5, 1), MB_ICONEXCLAMATION);
}

int SavePage(const char *fileName) {
  DWORD dwError = 0;
  if (WritePageFile(fileName, &dwError)) return 1;
  if (dwError) SaveFailedBox(fileName, dwError);
  return 0;
}
