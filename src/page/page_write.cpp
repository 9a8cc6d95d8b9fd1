#include "page/page_write.h"

#include <new>

#define OLD_BYTES_KEPT (8UL << 20)

DWORD Checksum(DWORD sum, const BYTE *bytes, DWORD count) {
  for (DWORD i = 0; i < count; i++) sum = (sum ^ bytes[i]) * 16777619u;
  return sum;
}

DWORD PageImageSum(const PAGEIMAGE &page) {
  return Checksum(Checksum(CHECKSUM_START, page.header, PAGE_HEADER_BYTES), page.pixels,
                  page.pixelBytes);
}

bool WriteAll(HANDLE hFile, const void *bytes, DWORD count) {
  DWORD written = 0;
  return WriteFile(hFile, bytes, count, &written, NULL) && written == count;
}

bool WritePageImage(HANDLE hFile, const PAGEIMAGE &page) {
  return WriteAll(hFile, page.header, PAGE_HEADER_BYTES) &&
         WriteAll(hFile, page.pixels, page.pixelBytes);
}

// With a journal to finish it, a page file's first bytes (its magic) are put down apart from
// the rest: cleared, flushed, before the rest is written, and written, flushed, after it. A file
// cut short anywhere in between does not load as a page, so that the journal can tell it from a
// page written since. Without a journal nothing could finish such a file: there the first bytes
// are written in their place, and a file torn part way keeps the old ones if it can.
#define MAGIC_BYTES 2

static bool WriteAt(HANDLE hFile, DWORD offset, const void *bytes, DWORD count) {
  return SetFilePointer(hFile, (LONG)offset, NULL, FILE_BEGIN) == offset &&
         WriteAll(hFile, bytes, count);
}

static bool ClearMagic(HANDLE hFile, DWORD count) {
  static const BYTE NO_MAGIC[MAGIC_BYTES] = {0, 0};
  return WriteAt(hFile, 0, NO_MAGIC, count) && FlushFileBuffers(hFile);
}

static bool PutMagic(HANDLE hFile, const BYTE *magic, DWORD count) {
  return FlushFileBuffers(hFile) && WriteAt(hFile, 0, magic, count) && FlushFileBuffers(hFile);
}

// Makes the file hold `a` then `b` and end at `endAt`, flushed.
static bool WriteWhole(HANDLE hFile, const BYTE *a, DWORD aBytes, const BYTE *b, DWORD bBytes,
                       DWORD endAt, bool bMagicLast) {
  const DWORD magic = !bMagicLast ? 0 : aBytes < MAGIC_BYTES ? aBytes : MAGIC_BYTES;
  if (magic && !ClearMagic(hFile, magic)) return false;
  if (!WriteAt(hFile, magic, a + magic, aBytes - magic) || (bBytes && !WriteAll(hFile, b, bBytes)))
    return false;
  if (SetFilePointer(hFile, (LONG)endAt, NULL, FILE_BEGIN) != endAt || !SetEndOfFile(hFile))
    return false;
  return magic ? PutMagic(hFile, a, magic) : FlushFileBuffers(hFile) != FALSE;
}

OVERWRITE OverwriteWithPage(HANDLE hFile, const PAGEIMAGE &page, bool bJournal, DWORD *pdwError) {
  const DWORD oldBytes = GetFileSize(hFile, NULL);
  if (oldBytes == INVALID_FILE_SIZE) {
    *pdwError = GetLastError();
    return OVERWRITE_UNDONE;
  }
  const DWORD newBytes = PAGE_HEADER_BYTES + page.pixelBytes;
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
      read != keep) {
    *pdwError = GetLastError();
  } else if (WriteWhole(hFile, page.header, PAGE_HEADER_BYTES, page.pixels, page.pixelBytes,
                        newBytes, bJournal)) {
    result = OVERWRITE_DONE;
  } else {
    *pdwError = GetLastError();
    result = WriteWhole(hFile, old, keep, NULL, 0, oldBytes, bJournal) ? OVERWRITE_UNDONE
                                                                       : OVERWRITE_TORN;
  }
  delete[] old;
  return result;
}
