#include "page/page_write.h"

#include <new>

#define OLD_BYTES_KEPT (8UL << 20)

bool WriteAll(HANDLE hFile, const void *bytes, DWORD count) {
  DWORD written = 0;
  return WriteFile(hFile, bytes, count, &written, NULL) && written == count;
}

bool WritePageImage(HANDLE hFile, const PAGEIMAGE &page) {
  return WriteAll(hFile, page.header, PAGE_HEADER_BYTES) &&
         WriteAll(hFile, page.pixels, page.pixelBytes);
}

OVERWRITE OverwriteWithPage(HANDLE hFile, const PAGEIMAGE &page, DWORD *pdwError) {
  const DWORD newBytes = PAGE_HEADER_BYTES + page.pixelBytes;
  const DWORD oldBytes = GetFileSize(hFile, NULL);
  if (oldBytes == INVALID_FILE_SIZE) {
    *pdwError = GetLastError();
    return OVERWRITE_UNDONE;
  }
  // All of the old file is kept to be put back, unless it is far larger than any page.
  const DWORD keep = oldBytes <= OLD_BYTES_KEPT || oldBytes < newBytes ? oldBytes : newBytes;
  BYTE *old = new (std::nothrow) BYTE[keep ? keep : 1];
  if (!old) {
    *pdwError = ERROR_NOT_ENOUGH_MEMORY;
    return OVERWRITE_UNDONE;
  }
  DWORD read = 0;
  OVERWRITE result = OVERWRITE_UNDONE;
  if (SetFilePointer(hFile, 0, NULL, FILE_BEGIN) != 0 || !ReadFile(hFile, old, keep, &read, NULL) ||
      read != keep || SetFilePointer(hFile, 0, NULL, FILE_BEGIN) != 0) {
    *pdwError = GetLastError();
  } else if (WritePageImage(hFile, page) && SetEndOfFile(hFile) && FlushFileBuffers(hFile)) {
    result = OVERWRITE_DONE;
  } else {
    *pdwError = GetLastError();
    result = OVERWRITE_TORN;
    if (SetFilePointer(hFile, 0, NULL, FILE_BEGIN) == 0 && WriteAll(hFile, old, keep) &&
        SetFilePointer(hFile, oldBytes, NULL, FILE_BEGIN) == oldBytes && SetEndOfFile(hFile) &&
        FlushFileBuffers(hFile))
      result = OVERWRITE_UNDONE;
  }
  delete[] old;
  return result;
}
