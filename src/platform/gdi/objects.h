// The GDI object table: bitmaps, brushes, pens, fonts and device contexts behind their handles.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/driver.h"
#include "core/surface.h"
#include "tbw/types.h"

namespace tbw::gdi {

// The kind lives in the handle's top bits, so a handle of one kind is never taken for another.
enum class Kind : uint32_t { kDc = 1, kBitmap = 2, kBrush = 3, kPen = 4, kFont = 5 };

class Font;  // fonts.h

struct Bitmap {
  Surface surface;
  int bitsPixel = 32;  // 1 (black and white only) or 32
  HDC selectedIn = nullptr;
  bool stock = false;
};

struct Brush {
  COLORREF color = 0;
  bool hollow = false;
  bool stock = false;
  int selectedCount = 0;
  bool deletePending = false;
};

struct Pen {
  int style = 0;  // PS_SOLID or PS_NULL
  int width = 1;
  COLORREF color = 0;
  bool stock = false;
  int selectedCount = 0;
  bool deletePending = false;
};

struct FontObject {
  int height = 0, width = 0, weight = 0;
  bool italic = false, underline = false, strikeOut = false;
  std::string face;
  bool stock = false;
  int selectedCount = 0;
  bool deletePending = false;
  std::shared_ptr<Font> font;  // resolved on first use
};

enum class DcKind { kMemory, kWindow, kPrinter };

class PdfSheet;  // pdf_sheet.h

// A printer DC's device: its printable area, resolution and sheet, and the document being
// recorded between StartDoc and EndDoc.
struct PrinterPage {
  int width = 0, height = 0;  // printable area in device pixels
  int dpiX = 300, dpiY = 300;
  int physicalWidth = 0, physicalHeight = 0, offsetX = 0, offsetY = 0;
  bool inDoc = false, inPage = false;
  int (*abortProc)(HDC, int) = nullptr;
  std::unique_ptr<backend::PrintSink> sink;
  std::shared_ptr<PdfSheet> sheet;
};

struct Dc {
  DcKind kind = DcKind::kMemory;
  HWND hwnd = nullptr;  // window DCs
  bool paintDc = false;
  HBITMAP bitmap = nullptr;  // memory DCs: the selected bitmap
  HBRUSH brush = nullptr;
  HPEN pen = nullptr;
  HFONT font = nullptr;
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = 2;  // OPAQUE
  UINT textAlign = 0;
  int stretchMode = 1;  // BLACKONWHITE
  POINT pos = {0, 0};
  std::unique_ptr<PrinterPage> printer;
};

// Lookups return null for a handle that is not a live object of that kind.
Dc *GetDc(HDC h);
// The DC and, for a memory DC, the bitmap selected into it (else null), in one lookup.
Dc *GetDc(HDC h, Bitmap **selected);
Bitmap *GetBitmap(HBITMAP h);
Brush *GetBrush(HBRUSH h);
Pen *GetPen(HPEN h);
FontObject *GetFontObject(HFONT h);
Kind KindOf(HGDIOBJ h, bool *valid);

HDC AddDc(std::unique_ptr<Dc> dc);
HBITMAP AddBitmap(std::unique_ptr<Bitmap> bm);
HBRUSH AddBrush(std::unique_ptr<Brush> br);
HPEN AddPen(std::unique_ptr<Pen> pen);
HFONT AddFont(std::unique_ptr<FontObject> font);
void RemoveObject(HGDIOBJ h);

// The stock objects (made on first use, never deleted) and a DC's defaults.
HGDIOBJ StockObject(int index);
HBITMAP DefaultBitmap();  // 1 x 1, black and white

// A new bitmap of cx x cy with the given depth, zero (black) filled.
HBITMAP NewBitmap(int cx, int cy, int bitsPixel);

}  // namespace tbw::gdi
