// Device contexts and the objects selected into them.
#include <cstring>

#include "core/contracts.h"
#include "gdi/objects.h"
#include "gdi/printer.h"
#include "winapi.h"

using namespace tbw;
using namespace tbw::gdi;

namespace {

constexpr int kScreenDpi = 96;
// Larger bitmaps than this are refused rather than allocated.
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 26;

std::unique_ptr<Dc> NewDc(DcKind kind) {
  auto dc = std::make_unique<Dc>();
  dc->kind = kind;
  dc->bitmap = kind == DcKind::kMemory ? DefaultBitmap() : nullptr;
  dc->brush = static_cast<HBRUSH>(StockObject(WHITE_BRUSH));
  dc->pen = static_cast<HPEN>(StockObject(BLACK_PEN));
  dc->font = static_cast<HFONT>(StockObject(SYSTEM_FONT));
  return dc;
}

// Counts a selection of a brush, pen or font; deselecting the last one frees a pending delete.
template <class O>
void Retain(O *o) {
  if (o) ++o->selectedCount;
}
template <class O, class H>
void Release(O *o, H h) {
  if (!o) return;
  --o->selectedCount;
  if (o->selectedCount <= 0 && o->deletePending) RemoveObject(h);
}

void ReleaseSelections(HDC hdc, Dc *dc) {
  if (Bitmap *bm = GetBitmap(dc->bitmap)) {
    if (bm->selectedIn == hdc) bm->selectedIn = nullptr;
  }
  Release(GetBrush(dc->brush), dc->brush);
  Release(GetPen(dc->pen), dc->pen);
  Release(GetFontObject(dc->font), dc->font);
  dc->bitmap = nullptr;
  dc->brush = nullptr;
  dc->pen = nullptr;
  dc->font = nullptr;
}

// Puts `h` in a DC's brush, pen or font slot and returns what was there.
template <class H, class O>
HGDIOBJ Swap(H &slot, HGDIOBJ h, O *(*get)(H)) {
  H prev = slot;
  Retain(get(static_cast<H>(h)));
  slot = static_cast<H>(h);
  Release(get(prev), prev);
  return prev;
}

HDC AddNewDc(DcKind kind) {
  auto dc = NewDc(kind);
  Retain(GetBrush(dc->brush));
  Retain(GetPen(dc->pen));
  Retain(GetFontObject(dc->font));
  return AddDc(std::move(dc));
}

}  // namespace

namespace tbw {

HDC CreateWindowDC(HWND hwnd, bool paintDc) {
  HDC h = AddNewDc(gdi::DcKind::kWindow);
  Dc *dc = GetDc(h);
  dc->hwnd = hwnd;
  dc->paintDc = paintDc;
  return h;
}

void DestroyWindowDC(HDC hdc) {
  Dc *dc = GetDc(hdc);
  if (!dc || dc->kind != gdi::DcKind::kWindow) return;
  ReleaseSelections(hdc, dc);
  RemoveObject(hdc);
}

namespace gdi {

HDC CreatePrinterDcObject(std::unique_ptr<PrinterPage> page) {
  HDC h = AddNewDc(DcKind::kPrinter);
  GetDc(h)->printer = std::move(page);
  return h;
}

}  // namespace gdi
}  // namespace tbw

HDC WINAPI CreateCompatibleDC(HDC hdc) {
  if (hdc && !GetDc(hdc)) return nullptr;
  return AddNewDc(DcKind::kMemory);
}

BOOL WINAPI DeleteDC(HDC hdc) {
  Dc *dc = GetDc(hdc);
  if (!dc || dc->kind == DcKind::kWindow) return FALSE;
  if (dc->kind == DcKind::kPrinter) tbw::gdi::ClosePrinterJob(hdc, dc);
  ReleaseSelections(hdc, dc);
  RemoveObject(hdc);
  return TRUE;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  int bits = 32;
  if (hdc) {
    Dc *dc = GetDc(hdc);
    if (!dc) return nullptr;
    // A memory DC makes bitmaps like the one selected into it: a new DC's 1 x 1 default is
    // black and white, and so are the bitmaps made compatible with it.
    if (dc->kind == DcKind::kMemory) {
      Bitmap *sel = GetBitmap(dc->bitmap);
      if (sel && sel->bitsPixel == 1) bits = 1;
    }
  }
  if (cx < 0 || cy < 0) return nullptr;
  if (cx == 0 || cy == 0) return DefaultBitmap();
  if (int64_t(cx) * cy > kMaxBitmapPixels) return nullptr;
  return NewBitmap(cx, cy, bits);
}

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount,
                            const void *lpBits) {
  if (nWidth < 0 || nHeight < 0 || nPlanes != 1) return nullptr;
  if (nBitCount != 1 && nBitCount != 24 && nBitCount != 32) return nullptr;
  if (nWidth == 0 || nHeight == 0) return DefaultBitmap();
  if (int64_t(nWidth) * nHeight > kMaxBitmapPixels) return nullptr;
  HBITMAP h = NewBitmap(nWidth, nHeight, nBitCount == 1 ? 1 : 32);
  if (!lpBits) return h;
  Surface &s = GetBitmap(h)->surface;
  const uint8_t *src = static_cast<const uint8_t *>(lpBits);
  // Device-dependent bitmap rows are padded to a multiple of 16 bits.
  size_t stride = ((size_t(nWidth) * nBitCount + 15) / 16) * 2;
  for (int y = 0; y < nHeight; ++y) {
    const uint8_t *row = src + stride * y;
    uint32_t *out = s.Row(y);
    for (int x = 0; x < nWidth; ++x) {
      if (nBitCount == 1) {
        out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0;
      } else {
        const uint8_t *p = row + x * (nBitCount / 8);
        out[x] = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
      }
    }
  }
  return h;
}

HGDIOBJ WINAPI GetStockObject(int i) { return StockObject(i); }

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  auto br = std::make_unique<Brush>();
  br->color = color & 0xFFFFFF;
  return AddBrush(std::move(br));
}

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
  if (iStyle < 0 || iStyle > PS_NULL) return nullptr;
  auto pen = std::make_unique<Pen>();
  // Dashed and dotted styles are drawn solid; only "none" differs.
  pen->style = iStyle == PS_NULL ? PS_NULL : PS_SOLID;
  pen->width = cWidth < 1 ? 1 : cWidth;
  pen->color = color & 0xFFFFFF;
  return AddPen(std::move(pen));
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  Dc *dc = GetDc(hdc);
  bool valid = false;
  Kind kind = KindOf(h, &valid);
  if (!dc || !valid) return nullptr;
  switch (kind) {
    case Kind::kBitmap: {
      if (dc->kind != DcKind::kMemory) return nullptr;
      HBITMAP hbm = static_cast<HBITMAP>(h);
      Bitmap *bm = GetBitmap(hbm);
      if (!bm->stock && bm->selectedIn && bm->selectedIn != hdc) return nullptr;
      HBITMAP prev = dc->bitmap;
      if (Bitmap *old = GetBitmap(prev)) {
        if (old->selectedIn == hdc) old->selectedIn = nullptr;
      }
      if (!bm->stock) bm->selectedIn = hdc;
      dc->bitmap = hbm;
      return prev;
    }
    case Kind::kBrush:
      return Swap(dc->brush, h, GetBrush);
    case Kind::kPen:
      return Swap(dc->pen, h, GetPen);
    case Kind::kFont:
      return Swap(dc->font, h, GetFontObject);
    case Kind::kDc:
      return nullptr;
  }
  return nullptr;
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  bool valid = false;
  Kind kind = KindOf(ho, &valid);
  if (!valid) return FALSE;
  auto pendOrRemove = [&](auto *o) {
    if (o->stock) return TRUE;
    // Still selected somewhere: it goes when it is deselected.
    if (o->selectedCount > 0) {
      o->deletePending = true;
      return TRUE;
    }
    RemoveObject(ho);
    return TRUE;
  };
  switch (kind) {
    case Kind::kBitmap: {
      Bitmap *bm = GetBitmap(static_cast<HBITMAP>(ho));
      if (bm->stock) return TRUE;
      if (bm->selectedIn) return FALSE;
      RemoveObject(ho);
      return TRUE;
    }
    case Kind::kBrush:
      return pendOrRemove(GetBrush(static_cast<HBRUSH>(ho)));
    case Kind::kPen:
      return pendOrRemove(GetPen(static_cast<HPEN>(ho)));
    case Kind::kFont:
      return pendOrRemove(GetFontObject(static_cast<HFONT>(ho)));
    case Kind::kDc:
      return FALSE;
  }
  return FALSE;
}

int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv) {
  Bitmap *bm = GetBitmap(static_cast<HBITMAP>(h));
  if (!bm) return 0;
  if (!pv) return sizeof(BITMAP);
  if (c < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP info{};
  info.bmType = 0;
  info.bmWidth = bm->surface.width;
  info.bmHeight = bm->surface.height;
  info.bmPlanes = 1;
  info.bmBitsPixel = static_cast<WORD>(bm->bitsPixel);
  // Device-dependent rows are padded to 16 bits.
  info.bmWidthBytes = ((bm->surface.width * bm->bitsPixel + 15) / 16) * 2;
  info.bmBits = nullptr;
  std::memcpy(pv, &info, sizeof info);
  return sizeof(BITMAP);
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
  Dc *dc = GetDc(hdc);
  if (!dc) return 0;
  constexpr int kRaster = RC_BITBLT | RC_STRETCHBLT | RC_STRETCHDIB | RC_DIBTODEV;
  if (dc->kind == DcKind::kPrinter && dc->printer) {
    const PrinterPage &p = *dc->printer;
    switch (index) {
      case TECHNOLOGY:
        return DT_RASPRINTER;
      case HORZRES:
        return p.width;
      case VERTRES:
        return p.height;
      case HORZSIZE:
        return p.dpiX ? p.width * 254 / (p.dpiX * 10) : 0;
      case VERTSIZE:
        return p.dpiY ? p.height * 254 / (p.dpiY * 10) : 0;
      case BITSPIXEL:
        return 24;
      case PLANES:
        return 1;
      case NUMCOLORS:
        return -1;
      case LOGPIXELSX:
        return p.dpiX;
      case LOGPIXELSY:
        return p.dpiY;
      case RASTERCAPS:
        return kRaster;
      case PHYSICALWIDTH:
        return p.physicalWidth;
      case PHYSICALHEIGHT:
        return p.physicalHeight;
      case PHYSICALOFFSETX:
        return p.offsetX;
      case PHYSICALOFFSETY:
        return p.offsetY;
      default:
        return 0;
    }
  }
  switch (index) {
    case DRIVERVERSION:
      return 0x4000;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZRES:
      return kScreenWidth;
    case VERTRES:
      return kScreenHeight;
    case HORZSIZE:
      return kScreenWidth * 254 / (kScreenDpi * 10);
    case VERTSIZE:
      return kScreenHeight * 254 / (kScreenDpi * 10);
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return kScreenDpi;
    case RASTERCAPS:
      return kRaster;
    default:
      return 0;
  }
}

int WINAPI SetBkMode(HDC hdc, int mode) {
  Dc *dc = GetDc(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int prev = dc->bkMode;
  dc->bkMode = mode;
  return prev;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
  Dc *dc = GetDc(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF prev = dc->bkColor;
  dc->bkColor = color & 0xFFFFFF;
  return prev;
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
  Dc *dc = GetDc(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF prev = dc->textColor;
  dc->textColor = color & 0xFFFFFF;
  return prev;
}

UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
  Dc *dc = GetDc(hdc);
  if (!dc) return 0xFFFFFFFF;  // GDI_ERROR
  UINT prev = dc->textAlign;
  dc->textAlign = align;
  return prev;
}

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
  Dc *dc = GetDc(hdc);
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  int prev = dc->stretchMode;
  dc->stretchMode = mode;
  return prev;
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  Dc *dc = GetDc(hdc);
  if (!dc) return FALSE;
  if (lppt) *lppt = dc->pos;
  dc->pos = POINT{x, y};
  return TRUE;
}
