#include "app/base/same_file.h"

bool SameFile(HANDLE hA, HANDLE hB) {
  BY_HANDLE_FILE_INFORMATION a, b;
  return GetFileInformationByHandle(hA, &a) && GetFileInformationByHandle(hB, &b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// Opened for no access at all, so that no other program's sharing stands in the way.
static HANDLE OpenToCompare(const char *pszName) {
  return CreateFileA(pszName, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
}

bool SameFileNamed(const char *pszA, const char *pszB) {
  HANDLE hA = OpenToCompare(pszA);
  if (hA == INVALID_HANDLE_VALUE) return false;
  HANDLE hB = OpenToCompare(pszB);
  bool same = hB != INVALID_HANDLE_VALUE && SameFile(hA, hB);
  if (hB != INVALID_HANDLE_VALUE) CloseHandle(hB);
  CloseHandle(hA);
  return same;
}
