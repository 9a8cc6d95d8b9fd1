#include "page/page_file.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/diagnostics.h"
#include "app/globals.h"
#include "page/colours.h"
#include "page/gmem.h"

BITMAPFILEHEADER bmfhPage;
PAGEINFO bmiPage;
BYTE *lpDib = NULL;
BYTE *lpDibClear = NULL;
BYTE *lpDibPrint = NULL;

// The magic "TB" as the little-endian WORD it is read as.
static const WORD PAGE_MAGIC = 'T' | ('B' << 8);
static const DWORD HEADER_BYTES = sizeof(BITMAPFILEHEADER) + sizeof(PAGEINFO);  // 1078
static const DWORD INFO_HEADER_BYTES = sizeof(BITMAPINFOHEADER);                // 40

static void PageMissingBox(const char *fileName) {
  char text[512];
  snprintf(text, sizeof text, LoadResString(8, 0), fileName);
  MessageBoxA(hwndMain, text, LoadResString(5, 1), MB_ICONEXCLAMATION);
}

static void NotAPageBox() {
  MessageBoxA(hwndMain, LoadResString(7, 0), LoadResString(5, 1), MB_OK);
}

void ExpandLineArtRow(const BYTE *src, BYTE *dst, int byteCount) {
  for (int i = 0; i < byteCount; i++) {
    BYTE bits = src[i];
    for (int mask = 0x80; mask; mask >>= 1) *dst++ = (bits & mask) ? BLANK_INDEX : LINE_INDEX;
  }
}

// The page read from a file, checked in full before it replaces the page in memory.
struct PAGEREAD {
  BITMAPFILEHEADER fh;
  PAGEINFO info;
  std::unique_ptr<BYTE[]> pixels;  // 8-bit: the pixel bytes read; line art: the file's rows
  DWORD pixelBytes = 0;
};

// Reads exactly `count` bytes; a short read means a damaged page.
static bool ReadExactly(HFILE hf, void *dst, DWORD count) {
  return _lread(hf, dst, count) == count;
}

// Reads and checks everything; false for any file that is not a usable page. The limits
// keep every later use of the page (drawing, fill, wipe, save) inside lpDib.
static bool ReadPageFile(HFILE hf, PAGEREAD &page) {
  LONG fileBytes = _llseek(hf, 0, FILE_END);
  if (fileBytes < 0 || _llseek(hf, 0, FILE_BEGIN) != 0) return false;
  if (!ReadExactly(hf, &page.fh, sizeof page.fh) || page.fh.bfType != PAGE_MAGIC) return false;
  // A line-art file is shorter than the full colour table; what it lacks stays zero.
  memset(&page.info, 0, sizeof page.info);
  UINT infoRead = _lread(hf, &page.info, sizeof page.info);
  if (infoRead == (UINT)HFILE_ERROR || infoRead < INFO_HEADER_BYTES) return false;

  const BITMAPINFOHEADER &bih = page.info.bmiHeader;
  long long w = bih.biWidth, h = bih.biHeight;
  if (bih.biSize != INFO_HEADER_BYTES || w <= 0 || h <= 0 || w % 4 != 0 ||
      w * h > (long long)PAGE_BUFFER_BYTES)
    return false;
  bool lineArt = bih.biBitCount == 1;
  if (lineArt) {
    page.pixelBytes = (DWORD)(((w + 31) / 32) * 4 * h);
  } else {
    if (infoRead != sizeof page.info || bih.biSizeImage > PAGE_BUFFER_BYTES) return false;
    // The count may legally be 0 for an uncompressed bitmap, and is often wrong: the page is
    // the W x H bytes after bfOffBits, as many of them as the file holds, the rest blank. A
    // file short of the count its header gives is damaged.
    const long long held = (long long)fileBytes - page.fh.bfOffBits;
    const long long claimed = bih.biSizeImage < w * h ? bih.biSizeImage : w * h;
    if (held < claimed) return false;
    page.pixelBytes = (DWORD)(held < w * h ? held : w * h);
  }
  if ((long long)page.fh.bfOffBits + page.pixelBytes > fileBytes) return false;
  if (_llseek(hf, (LONG)page.fh.bfOffBits, FILE_BEGIN) != (LONG)page.fh.bfOffBits) return false;
  page.pixels.reset(new BYTE[page.pixelBytes ? page.pixelBytes : 1]);
  return ReadExactly(hf, page.pixels.get(), page.pixelBytes);
}

// Makes the header describe the page as it now is in memory and as it will be saved: 8 bits
// a pixel, uncompressed, W x H bytes directly after the colour table. Drawing then reads
// exactly the page, and a saved page loads again. Every other field stays as read.
static void DescribeAsEightBitPage(PAGEREAD &page) {
  BITMAPINFOHEADER &bih = page.info.bmiHeader;
  bih.biBitCount = 8;
  bih.biCompression = BI_RGB;
  bih.biSizeImage = bih.biWidth * bih.biHeight;
  page.fh.bfOffBits = bih.biSize + 1038;
  page.fh.bfSize = bih.biSizeImage + page.fh.bfOffBits;
}

// Turns 1-bit line art into indices in lpDib with the program's own colours.
static void ConvertLineArt(PAGEREAD &page) {
  BITMAPINFOHEADER &bih = page.info.bmiHeader;
  const int w = bih.biWidth, h = bih.biHeight;
  const int rowBytes = (w + 31) / 32 * 4;
  std::unique_ptr<BYTE[]> row(new BYTE[rowBytes * 8]);
  for (int r = 0; r < h; r++) {
    ExpandLineArtRow(page.pixels.get() + r * rowBytes, row.get(), rowBytes);
    memcpy(lpDib + r * w, row.get(), w);  // the bits past the W-th are padding
  }
  CopyColourTemplate(page.info.bmiColors);
  bih.biClrUsed = 0;
}

int LoadPage(const char *fileName) {
  HFILE hf = _lopen(fileName, OF_READ | OF_SHARE_DENY_WRITE);
  if (hf == HFILE_ERROR) {
    PageMissingBox(fileName);
    return 0;
  }
  PAGEREAD page;
  bool ok = ReadPageFile(hf, page);
  _lclose(hf);
  if (!ok || !lpDib) {
    NotAPageBox();
    return 0;
  }
  if (page.info.bmiHeader.biBitCount == 1) {
    ConvertLineArt(page);
  } else {
    const DWORD pageBytes = page.info.bmiHeader.biWidth * page.info.bmiHeader.biHeight;
    memcpy(lpDib, page.pixels.get(), page.pixelBytes);
    memset(lpDib + page.pixelBytes, BLANK_INDEX, pageBytes - page.pixelBytes);
  }
  DescribeAsEightBitPage(page);
  bmfhPage = page.fh;
  bmiPage = page.info;
  return 1;
}

// Where an open file really lies, every link followed; 0 when that cannot be told. Windows
// before Vista has neither file links nor the call, which is therefore looked up.
typedef DWORD(WINAPI *FINALPATHPROC)(HANDLE, LPSTR, DWORD, DWORD);
static DWORD FinalPathOf(HANDLE hFile, char *path, DWORD size) {
  static FINALPATHPROC pfnFinalPath = reinterpret_cast<FINALPATHPROC>(reinterpret_cast<void *>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleA")));
  if (!pfnFinalPath) return 0;
  DWORD n = pfnFinalPath(hFile, path, size, FILE_NAME_NORMALIZED);
  return n < size ? n : 0;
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

void RemoveStaleSave(const char *fileName, const FILETIME &ftStart) {
  char tempName[MAX_PATH];
  if (TempNameFor(fileName, tempName)) RemoveIfOlder(tempName, ftStart);
  HANDLE hPage = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (hPage == INVALID_HANDLE_VALUE) return;
  char target[MAX_PATH];
  DWORD n = FinalPathOf(hPage, target, sizeof target);
  CloseHandle(hPage);
  if (n != 0 && TempNameFor(target, tempName)) RemoveIfOlder(tempName, ftStart);
}

// Writes `count` bytes at the file's current position; false unless all were written.
static bool WriteAll(HANDLE hFile, const void *bytes, DWORD count) {
  DWORD written = 0;
  return WriteFile(hFile, bytes, count, &written, NULL) && written == count;
}

// The page file's bytes: both headers as they stand in memory, then the W x H pixels.
static bool WritePage(HANDLE hFile, const BYTE *header, DWORD pixelBytes) {
  return WriteAll(hFile, header, HEADER_BYTES) && WriteAll(hFile, lpDib, pixelBytes);
}

// Rewrites the open page file itself, for a folder where no file can be made beside it. The
// old bytes are kept in memory and put back if the new ones cannot all be written.
static bool SaveInPlace(HANDLE hFile, const BYTE *header, DWORD pixelBytes) {
  const DWORD newBytes = HEADER_BYTES + pixelBytes;
  const DWORD oldBytes = GetFileSize(hFile, NULL);
  if (oldBytes == INVALID_FILE_SIZE) return false;
  const DWORD keep = oldBytes < newBytes ? oldBytes : newBytes;
  std::unique_ptr<BYTE[]> old(new BYTE[keep ? keep : 1]);
  DWORD read = 0;
  if (SetFilePointer(hFile, 0, NULL, FILE_BEGIN) != 0 ||
      !ReadFile(hFile, old.get(), keep, &read, NULL) || read != keep ||
      SetFilePointer(hFile, 0, NULL, FILE_BEGIN) != 0)
    return false;
  if (WritePage(hFile, header, pixelBytes) && SetEndOfFile(hFile) && FlushFileBuffers(hFile))
    return true;
  if (SetFilePointer(hFile, 0, NULL, FILE_BEGIN) == 0 && WriteAll(hFile, old.get(), keep) &&
      SetFilePointer(hFile, oldBytes, NULL, FILE_BEGIN) == oldBytes)
    SetEndOfFile(hFile);
  FlushFileBuffers(hFile);
  return false;
}

// Writes the page through a temporary file beside the page file, flushed and then renamed
// over it, so that a crash at any moment leaves the old page or the new one. The page file
// keeps its place (a linked page is saved where the link leads), its permissions and its
// owner; a read-only page file is left alone.
int SavePage(const char *fileName) {
  const long long w = PageWidth(), h = PageHeight();
  // Never replace a page file with a page that is not there.
  if (!lpDib || w <= 0 || h <= 0 || w * h > (long long)PAGE_BUFFER_BYTES) return 0;
  BYTE header[HEADER_BYTES];
  memcpy(header, &bmfhPage, sizeof bmfhPage);
  memcpy(header + sizeof bmfhPage, &bmiPage, sizeof bmiPage);
  const DWORD pixelBytes = (DWORD)(w * h);

  char target[MAX_PATH];
  HANDLE hPage = INVALID_HANDLE_VALUE;
  DWORD attributes = GetFileAttributesA(fileName);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return 0;
    if (snprintf(target, sizeof target, "%s", fileName) >= (int)sizeof target) return 0;
  } else {
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return 0;
    hPage = CreateFileA(fileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hPage == INVALID_HANDLE_VALUE) return 0;  // there, but not ours to write
    // Without a link to follow (or a way to), the page file is where its name says.
    if (!FinalPathOf(hPage, target, sizeof target)) snprintf(target, sizeof target, "%s", fileName);
  }

  char tempName[MAX_PATH];
  if (!TempNameFor(target, tempName)) {
    if (hPage != INVALID_HANDLE_VALUE) CloseHandle(hPage);
    return 0;
  }
  DeleteFileA(tempName);  // left by a save that was cut short
  HANDLE hTemp =
      CreateFileA(tempName, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
  if (hTemp == INVALID_HANDLE_VALUE) {
    bool ok = false;
    if (GetLastError() == ERROR_ACCESS_DENIED && hPage != INVALID_HANDLE_VALUE)
      ok = SaveInPlace(hPage, header, pixelBytes);
    if (hPage != INVALID_HANDLE_VALUE) CloseHandle(hPage);
    return ok ? 1 : 0;
  }
  bool ok = WritePage(hTemp, header, pixelBytes) && FlushFileBuffers(hTemp);
  ok = CloseHandle(hTemp) && ok;
  if (hPage != INVALID_HANDLE_VALUE) {
    CloseHandle(hPage);
    ok = ok && ReplaceFileA(target, tempName, NULL, 0, NULL, NULL);
  } else {
    ok = ok && MoveFileExA(tempName, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  }
  if (!ok) {
    DeleteFileA(tempName);
    return 0;
  }
  return 1;
}

int DrawPage(HDC hdc) {
  if (!lpDib) return 0;
  const int w = PageWidth(), h = PageHeight();
  if (w > 0 && h > 0)
    StretchDIBits(hdc, PAGE_LEFT, PAGE_TOP, w, h, 0, 0, w, h, lpDib, PageBitmapInfo(),
                  DIB_RGB_COLORS, SRCCOPY);
  return 1;
}
