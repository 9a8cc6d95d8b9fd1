#include "page/page_file.h"

BITMAPFILEHEADER bmfhPage;
PAGEINFO bmiPage;
BYTE *lpDib = NULL;
BYTE *lpDibClear = NULL;
BYTE *lpDibPrint = NULL;

int LoadPage(const char *) { return 0; }
int SavePage(const char *) { return 0; }
int DrawPage(HDC) { return lpDib != NULL; }
void ExpandLineArtRow(const BYTE *src, BYTE *dst, int byteCount) {
  for (int i = 0; i < byteCount; i++)
    for (int bit = 0; bit < 8; bit++) *dst++ = (src[i] & (0x80 >> bit)) ? 225 : 0;
}
