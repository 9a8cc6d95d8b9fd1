#include "page/cleared_copies.h"

#include <cstdio>
#include <cstring>

#include "page/colours.h"
#include "page/gmem.h"
#include "page/page_file.h"
#include "page/page_write.h"

static bool HoldsColouring(const BYTE *pixels, DWORD count) {
  for (DWORD i = 0; i < count; i++)
    if (pixels[i] != LINE_INDEX && pixels[i] != BLANK_INDEX) return true;
  return false;
}

static bool MakeFolder(const char *folder) {
  return CreateDirectoryA(folder, NULL) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// The folder of the copies, made when missing; false when there is none to be had.
static bool CopiesFolder(char *folder) {
  char base[MAX_PATH];
  if (FAILED(SHGetFolderPathA(NULL, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, NULL,
                              SHGFP_TYPE_CURRENT, base)))
    return false;
  if (snprintf(folder, MAX_PATH, "%s\\Tintabel 3", base) >= MAX_PATH || !MakeFolder(folder))
    return false;
  size_t n = strlen(folder);
  return snprintf(folder + n, MAX_PATH - n, "\\Cleared") < (int)(MAX_PATH - n) &&
         MakeFolder(folder);
}

// `folder`\`fileName`.`number` (0: the new copy's name while it is written).
static bool CopyName(char *name, const char *folder, const char *fileName, int number) {
  int n = number ? snprintf(name, MAX_PATH, "%s\\%s.%d", folder, fileName, number)
                 : snprintf(name, MAX_PATH, "%s\\%s.new", folder, fileName);
  return n < MAX_PATH;
}

void KeepClearedCopy(const char *fileName) {
  const long long w = PageWidth(), h = PageHeight();
  if (!lpDib || w <= 0 || h <= 0 || w * h > (long long)PAGE_BUFFER_BYTES) return;
  if (!HoldsColouring(lpDib, (DWORD)(w * h))) return;
  char folder[MAX_PATH], newName[MAX_PATH];
  if (!CopiesFolder(folder) || !CopyName(newName, folder, fileName, 0)) return;

  BYTE header[PAGE_HEADER_BYTES];
  memcpy(header, &bmfhPage, sizeof bmfhPage);
  memcpy(header + sizeof bmfhPage, &bmiPage, sizeof bmiPage);
  PAGEIMAGE page = {header, lpDib, (DWORD)(w * h)};
  HANDLE hCopy =
      CreateFileA(newName, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (hCopy == INVALID_HANDLE_VALUE) return;
  bool ok = WritePageImage(hCopy, page);
  ok = CloseHandle(hCopy) && ok;
  if (!ok) {
    DeleteFileA(newName);
    return;
  }
  // Only a whole new copy moves the older ones on: the oldest goes, each other one up.
  char older[MAX_PATH], newer[MAX_PATH];
  if (CopyName(older, folder, fileName, CLEARED_COPIES)) DeleteFileA(older);
  for (int i = CLEARED_COPIES - 1; i >= 1; i--)
    if (CopyName(newer, folder, fileName, i) && CopyName(older, folder, fileName, i + 1))
      MoveFileExA(newer, older, MOVEFILE_REPLACE_EXISTING);
  if (CopyName(newer, folder, fileName, 1) &&
      !MoveFileExA(newName, newer, MOVEFILE_REPLACE_EXISTING))
    DeleteFileA(newName);
}
