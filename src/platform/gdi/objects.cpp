// The object table. Handles are never reused, so a stale handle finds nothing.
#include "gdi/objects.h"

#include <mutex>
#include <unordered_map>

#include "tbw/gdi.h"

namespace tbw::gdi {
namespace {

constexpr int kKindShift = 28;
constexpr uintptr_t kSeqMask = (uintptr_t(1) << kKindShift) - 1;

struct Table {
  std::mutex mutex;
  uint32_t next = 1;
  std::unordered_map<uintptr_t, std::unique_ptr<Dc>> dcs;
  std::unordered_map<uintptr_t, std::unique_ptr<Bitmap>> bitmaps;
  std::unordered_map<uintptr_t, std::unique_ptr<Brush>> brushes;
  std::unordered_map<uintptr_t, std::unique_ptr<Pen>> pens;
  std::unordered_map<uintptr_t, std::unique_ptr<FontObject>> fonts;
};

Table &T() {
  static Table *table = new Table;  // outlives static destructors that still release objects
  return *table;
}

uintptr_t NewHandle(Table &t, Kind kind) {
  uintptr_t seq = t.next++ & kSeqMask;
  return (uintptr_t(kind) << kKindShift) | seq;
}

template <class O>
O *Find(std::unordered_map<uintptr_t, std::unique_ptr<O>> &map, const void *h) {
  std::lock_guard<std::mutex> lock(T().mutex);
  auto it = map.find(reinterpret_cast<uintptr_t>(h));
  return it == map.end() ? nullptr : it->second.get();
}

template <class O>
uintptr_t Add(std::unordered_map<uintptr_t, std::unique_ptr<O>> &map, Kind kind,
              std::unique_ptr<O> obj) {
  Table &t = T();
  std::lock_guard<std::mutex> lock(t.mutex);
  uintptr_t h = NewHandle(t, kind);
  map.emplace(h, std::move(obj));
  return h;
}

}  // namespace

Dc *GetDc(HDC h) { return Find(T().dcs, h); }

Dc *GetDc(HDC h, Bitmap **selected) {
  Table &t = T();
  std::lock_guard<std::mutex> lock(t.mutex);
  *selected = nullptr;
  auto it = t.dcs.find(reinterpret_cast<uintptr_t>(h));
  if (it == t.dcs.end()) return nullptr;
  Dc *dc = it->second.get();
  if (dc->kind == DcKind::kMemory) {
    auto bm = t.bitmaps.find(reinterpret_cast<uintptr_t>(dc->bitmap));
    if (bm != t.bitmaps.end()) *selected = bm->second.get();
  }
  return dc;
}
Bitmap *GetBitmap(HBITMAP h) { return Find(T().bitmaps, h); }
Brush *GetBrush(HBRUSH h) { return Find(T().brushes, h); }
Pen *GetPen(HPEN h) { return Find(T().pens, h); }
FontObject *GetFontObject(HFONT h) { return Find(T().fonts, h); }

Kind KindOf(HGDIOBJ h, bool *valid) {
  Kind kind = static_cast<Kind>(reinterpret_cast<uintptr_t>(h) >> kKindShift);
  bool ok = false;
  switch (kind) {
    case Kind::kDc:
      ok = GetDc(static_cast<HDC>(h)) != nullptr;
      break;
    case Kind::kBitmap:
      ok = GetBitmap(static_cast<HBITMAP>(h)) != nullptr;
      break;
    case Kind::kBrush:
      ok = GetBrush(static_cast<HBRUSH>(h)) != nullptr;
      break;
    case Kind::kPen:
      ok = GetPen(static_cast<HPEN>(h)) != nullptr;
      break;
    case Kind::kFont:
      ok = GetFontObject(static_cast<HFONT>(h)) != nullptr;
      break;
  }
  if (valid) *valid = ok;
  return kind;
}

HDC AddDc(std::unique_ptr<Dc> dc) {
  return reinterpret_cast<HDC>(Add(T().dcs, Kind::kDc, std::move(dc)));
}
HBITMAP AddBitmap(std::unique_ptr<Bitmap> bm) {
  return reinterpret_cast<HBITMAP>(Add(T().bitmaps, Kind::kBitmap, std::move(bm)));
}
HBRUSH AddBrush(std::unique_ptr<Brush> br) {
  return reinterpret_cast<HBRUSH>(Add(T().brushes, Kind::kBrush, std::move(br)));
}
HPEN AddPen(std::unique_ptr<Pen> pen) {
  return reinterpret_cast<HPEN>(Add(T().pens, Kind::kPen, std::move(pen)));
}
HFONT AddFont(std::unique_ptr<FontObject> font) {
  return reinterpret_cast<HFONT>(Add(T().fonts, Kind::kFont, std::move(font)));
}

void RemoveObject(HGDIOBJ h) {
  Table &t = T();
  std::unique_ptr<Dc> dc;  // destroyed outside the lock
  std::unique_ptr<Bitmap> bm;
  std::lock_guard<std::mutex> lock(t.mutex);
  uintptr_t key = reinterpret_cast<uintptr_t>(h);
  switch (static_cast<Kind>(key >> kKindShift)) {
    case Kind::kDc: {
      auto it = t.dcs.find(key);
      if (it != t.dcs.end()) {
        dc = std::move(it->second);
        t.dcs.erase(it);
      }
      break;
    }
    case Kind::kBitmap: {
      auto it = t.bitmaps.find(key);
      if (it != t.bitmaps.end()) {
        bm = std::move(it->second);
        t.bitmaps.erase(it);
      }
      break;
    }
    case Kind::kBrush:
      t.brushes.erase(key);
      break;
    case Kind::kPen:
      t.pens.erase(key);
      break;
    case Kind::kFont:
      t.fonts.erase(key);
      break;
  }
}

namespace {

struct Stock {
  HGDIOBJ objects[DEFAULT_GUI_FONT + 1] = {};
  HBITMAP defaultBitmap = nullptr;
};

HBRUSH StockBrush(COLORREF c, bool hollow) {
  auto br = std::make_unique<Brush>();
  br->color = c;
  br->hollow = hollow;
  br->stock = true;
  return AddBrush(std::move(br));
}

HPEN StockPen(COLORREF c, int style) {
  auto pen = std::make_unique<Pen>();
  pen->color = c;
  pen->style = style;
  pen->stock = true;
  return AddPen(std::move(pen));
}

HFONT StockFont(int height, int weight) {
  auto f = std::make_unique<FontObject>();
  f->height = height;
  f->weight = weight;
  f->stock = true;
  return AddFont(std::move(f));
}

Stock &Stocks() {
  static Stock *stock = [] {
    Stock *s = new Stock;
    s->objects[WHITE_BRUSH] = StockBrush(RGB(255, 255, 255), false);
    s->objects[LTGRAY_BRUSH] = StockBrush(RGB(192, 192, 192), false);
    s->objects[GRAY_BRUSH] = StockBrush(RGB(128, 128, 128), false);
    s->objects[DKGRAY_BRUSH] = StockBrush(RGB(64, 64, 64), false);
    s->objects[BLACK_BRUSH] = StockBrush(RGB(0, 0, 0), false);
    s->objects[NULL_BRUSH] = StockBrush(0, true);
    s->objects[WHITE_PEN] = StockPen(RGB(255, 255, 255), PS_SOLID);
    s->objects[BLACK_PEN] = StockPen(RGB(0, 0, 0), PS_SOLID);
    s->objects[NULL_PEN] = StockPen(0, PS_NULL);
    // The system font: a bold sans with a 16-pixel cell.
    s->objects[SYSTEM_FONT] = StockFont(16, FW_BOLD);
    s->objects[DEFAULT_GUI_FONT] = StockFont(-11, FW_NORMAL);
    auto bm = std::make_unique<Bitmap>();
    bm->surface.width = bm->surface.height = 1;
    bm->surface.pixels.assign(1, 0);
    bm->bitsPixel = 1;
    bm->stock = true;
    s->defaultBitmap = AddBitmap(std::move(bm));
    return s;
  }();
  return *stock;
}

}  // namespace

HGDIOBJ StockObject(int index) {
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  return Stocks().objects[index];
}

HBITMAP DefaultBitmap() { return Stocks().defaultBitmap; }

HBITMAP NewBitmap(int cx, int cy, int bitsPixel) {
  auto bm = std::make_unique<Bitmap>();
  bm->surface.width = cx;
  bm->surface.height = cy;
  bm->surface.pixels.assign(static_cast<size_t>(cx) * cy, 0);
  bm->bitsPixel = bitsPixel;
  return AddBitmap(std::move(bm));
}

}  // namespace tbw::gdi
