// The page in memory (file header, info header with colour table, pixels) and its files.
#pragma once
#include "winapi.h"

// The info header and the full colour table, laid out as in the file and usable as a
// BITMAPINFO for the drawing calls.
struct PAGEINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[256];
};
static_assert(sizeof(PAGEINFO) == 1064, "info header and colour table are read as one block");

extern BITMAPFILEHEADER bmfhPage;
extern PAGEINFO bmiPage;
extern BYTE *lpDib;       // W x H colour indices, rows bottom-up
extern BYTE *lpDibClear;  // scratch of the page's size (wipe mask, printing)
extern BYTE *lpDibPrint;  // the page turned a quarter, with a 4-pixel border, for printing

// The page has been wiped and not painted since; travels with the file.
#define bPageClear (bmfhPage.bfReserved1)

// Where the page is drawn on the screen, 1:1.
#define PAGE_LEFT 70
#define PAGE_TOP 70

int LoadPage(const char *fileName);
// Writes the page into `fileName`, replacing what it held; 1 when it is there. A failure is
// told in a box naming the file and the reason: once per page file and run, and once per run
// for a folder or page that cannot be written (access denied, write-protected).
int SavePage(const char *fileName);
// Whether the page in memory holds colouring that its file lacks: it differs from the page as
// it was loaded or last saved. A page left as it was needs no save.
int PageHoldsNewColouring();
// The page in memory is as its file holds it (after a load or a save).
void NotePageAsInFile();
// SavePage without the box: the reason of a failure goes to *pdwError (0 when there was no
// page to save).
int WritePageFile(const char *fileName, DWORD *pdwError);
// Whether `fileName` would load as a page; nothing is shown and the page in memory stays.
int PageFileLoads(const char *fileName);
int DrawPage(HDC hdc);
// At start-up, before any page is loaded: finishes a save of `fileName` that a crash cut
// short in the page file itself, and removes the temporary file of one cut short beside it
// (if it was written before `ftStart`, the program's start).
void RecoverSave(const char *fileName, const FILETIME &ftStart);
// 1-bit pixels to colour indices, most significant bit first: set -> blank, clear -> line.
void ExpandLineArtRow(const BYTE *src, BYTE *dst, int byteCount);

inline int PageWidth() { return bmiPage.bmiHeader.biWidth; }
inline int PageHeight() { return bmiPage.bmiHeader.biHeight; }
inline const BITMAPINFO *PageBitmapInfo() { return reinterpret_cast<const BITMAPINFO *>(&bmiPage); }
// Page point (x, y), y from the top; the caller keeps it inside the page.
inline BYTE *PagePixel(int x, int y) { return lpDib + (PageHeight() - 1 - y) * PageWidth() + x; }
