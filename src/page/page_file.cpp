#include "page/page_file.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "app/base/diagnostics.h"
#include "app/base/globals.h"
#include "page/colours.h"
#include "page/gmem.h"

BITMAPFILEHEADER bmfhPage;
PAGEINFO bmiPage;
BYTE *lpDib = NULL;
BYTE *lpDibClear = NULL;
BYTE *lpDibPrint = NULL;

// The magic "TB" as the little-endian WORD it is read as.
static const WORD PAGE_MAGIC = 'T' | ('B' << 8);
static const DWORD INFO_HEADER_BYTES = sizeof(BITMAPINFOHEADER);  // 40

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
  page.pixels.reset(new (std::nothrow) BYTE[page.pixelBytes ? page.pixelBytes : 1]);
  return page.pixels && ReadExactly(hf, page.pixels.get(), page.pixelBytes);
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

// Turns 1-bit line art into indices in lpDib with the program's own colours; false, with the
// page untouched, when there is no memory for it.
static bool ConvertLineArt(PAGEREAD &page) {
  BITMAPINFOHEADER &bih = page.info.bmiHeader;
  const int w = bih.biWidth, h = bih.biHeight;
  const int rowBytes = (w + 31) / 32 * 4;
  std::unique_ptr<BYTE[]> row(new (std::nothrow) BYTE[rowBytes * 8]);
  if (!row) return false;
  for (int r = 0; r < h; r++) {
    ExpandLineArtRow(page.pixels.get() + r * rowBytes, row.get(), rowBytes);
    memcpy(lpDib + r * w, row.get(), w);  // the bits past the W-th are padding
  }
  CopyColourTemplate(page.info.bmiColors);
  bih.biClrUsed = 0;
  return true;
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
    if (!ConvertLineArt(page)) {
      NotAPageBox();
      return 0;
    }
  } else {
    const DWORD pageBytes = page.info.bmiHeader.biWidth * page.info.bmiHeader.biHeight;
    memcpy(lpDib, page.pixels.get(), page.pixelBytes);
    memset(lpDib + page.pixelBytes, BLANK_INDEX, pageBytes - page.pixelBytes);
  }
  DescribeAsEightBitPage(page);
  bmfhPage = page.fh;
  bmiPage = page.info;
  NotePageAsInFile();
  return 1;
}

int PageFileLoads(const char *fileName) {
  HFILE hf = _lopen(fileName, OF_READ | OF_SHARE_DENY_WRITE);
  if (hf == HFILE_ERROR) return 0;
  PAGEREAD page;
  bool ok = ReadPageFile(hf, page);
  _lclose(hf);
  return ok;
}

int DrawPage(HDC hdc) {
  if (!lpDib) return 0;
  const int w = PageWidth(), h = PageHeight();
  if (w > 0 && h > 0)
    StretchDIBits(hdc, PAGE_LEFT, PAGE_TOP, w, h, 0, 0, w, h, lpDib, PageBitmapInfo(),
                  DIB_RGB_COLORS, SRCCOPY);
  return 1;
}
