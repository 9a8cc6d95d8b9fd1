// System cursors (IDC_*), cursors and icons from the program's resources, SetCursor showing
// the cursor at once, and DrawIcon.
#include "user/cursor.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "backend/driver.h"
#include "user/state.h"

namespace tbw::user {

namespace {

struct CursorObj {
  std::string name;  // resource name, or "IDC_..." for a system cursor
  int systemId = 0;  // IDC_ / IDI_ number for a system one
  bool icon = false;
  CursorImage image;
};

std::mutex g_mutex;  // the harness reads the current cursor's name from its own thread
std::map<CursorObj *, std::unique_ptr<CursorObj>> g_live;  // owns every cursor and icon
std::map<std::string, CursorObj *> g_byName;  // "C:<name>" / "I:<name>", names upper-cased
HCURSOR g_current = nullptr;

std::string Upper(const char *s) {
  std::string r = s;
  for (char &c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

const char *SystemCursorName(int id) {
  switch (id) {
    case 32512:
      return "IDC_ARROW";
    case 32513:
      return "IDC_IBEAM";
    case 32514:
      return "IDC_WAIT";
    case 32515:
      return "IDC_CROSS";
    case 32649:
      return "IDC_HAND";
    default:
      return nullptr;
  }
}

// A plain round picture for the system icons (the program never shows one itself).
CursorImage SystemIconImage(int id) {
  CursorImage img;
  img.width = img.height = 32;
  img.argb.assign(32 * 32, 0);
  uint32_t color = id == 32513 ? 0xDC3C3C : id == 32515 ? 0xFAC828 : 0x4682DC;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      double d = std::hypot(x - 15.5, y - 15.5);
      double a = std::clamp(15.5 - d, 0.0, 1.0);
      if (a > 0) img.argb[y * 32 + x] = (static_cast<uint32_t>(a * 255) << 24) | color;
    }
  return img;
}

CursorObj *Obj(HCURSOR h) {
  auto *o = reinterpret_cast<CursorObj *>(h);
  return g_live.count(o) ? o : nullptr;
}

HCURSOR Load(HINSTANCE inst, LPCSTR name, bool icon) {
  if (!name) return nullptr;
  std::lock_guard<std::mutex> lk(g_mutex);
  std::string key;
  if (!inst && IS_INTRESOURCE(name)) {
    int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
    key = std::string(icon ? "SI:" : "SC:") + std::to_string(id);
    if (auto it = g_byName.find(key); it != g_byName.end())
      return reinterpret_cast<HCURSOR>(it->second);
    auto o = std::make_unique<CursorObj>();
    o->systemId = id;
    o->icon = icon;
    if (icon) {
      o->image = SystemIconImage(id);
      o->name = "IDI_" + std::to_string(id);
    } else {
      const char *n = SystemCursorName(id);
      if (!n) return nullptr;
      o->name = n;
    }
    CursorObj *raw = o.get();
    g_live[raw] = std::move(o);
    g_byName[key] = raw;
    return reinterpret_cast<HCURSOR>(raw);
  }
  std::string resName = IS_INTRESOURCE(name)
                            ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name))
                            : std::string(name);
  key = std::string(icon ? "I:" : "C:") + Upper(resName.c_str());
  if (auto it = g_byName.find(key); it != g_byName.end())
    return reinterpret_cast<HCURSOR>(it->second);
  auto o = std::make_unique<CursorObj>();
  if (!LoadResourceCursorImage(icon ? "ICON" : "CURSOR", name, &o->image)) return nullptr;
  o->name = resName;
  o->icon = icon;
  CursorObj *raw = o.get();
  g_live[raw] = std::move(o);
  g_byName[key] = raw;
  return reinterpret_cast<HCURSOR>(raw);
}

void Show() {
  CursorObj *o = Obj(g_current);
  bool visible = o != nullptr;  // SetCursor(NULL) hides the pointer
  backend::TheDisplay().ShowMouseCursor(o && !o->image.argb.empty() ? &o->image : nullptr,
                                        o ? o->systemId : 0, visible);
}

}  // namespace

std::string CurrentCursorName() {
  std::lock_guard<std::mutex> lk(g_mutex);
  CursorObj *o = Obj(g_current);
  return o ? o->name : "";
}

void ResetCursors() {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_current = nullptr;
}

void ApplyWindowIcon(HICON icon) {
  std::lock_guard<std::mutex> lk(g_mutex);
  if (CursorObj *o = Obj(icon); o && !o->image.argb.empty())
    backend::TheDisplay().SetWindowIcon(o->image);
}

}  // namespace tbw::user

using namespace tbw;
using namespace tbw::user;

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  return Load(hInstance, lpCursorName, false);
}

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  return Load(hInstance, lpIconName, true);
}

HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  (void)cy;  // icons are square
  if (type != IMAGE_ICON && type != IMAGE_CURSOR) return nullptr;
  const bool icon = type == IMAGE_ICON;
  // Shared or system images are the ones LoadIconA and LoadCursorA hand out.
  if ((fuLoad & LR_SHARED) || !name || (!hInst && IS_INTRESOURCE(name)))
    return Load(hInst, name, icon);
  // The size asked for when the file has it (not stretched to it otherwise); 0 is the
  // system's size, 32 on our screen.
  auto o = std::make_unique<CursorObj>();
  if (!LoadResourceCursorImage(icon ? "ICON" : "CURSOR", name, &o->image, cx > 0 ? cx : 32))
    return nullptr;
  o->name = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name))
                                 : std::string(name);
  o->icon = icon;
  std::lock_guard<std::mutex> lk(g_mutex);
  CursorObj *raw = o.get();
  g_live[raw] = std::move(o);
  return raw;
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
  std::lock_guard<std::mutex> lk(g_mutex);
  HCURSOR old = g_current;
  if (hCursor && !Obj(hCursor)) return old;
  g_current = hCursor;
  Show();
  return old;
}

HCURSOR WINAPI GetCursor(void) {
  std::lock_guard<std::mutex> lk(g_mutex);
  return g_current;
}

namespace {

BOOL Destroy(HCURSOR h) {
  std::lock_guard<std::mutex> lk(g_mutex);
  CursorObj *o = Obj(h);
  if (!o) return FALSE;
  if (o->systemId) return TRUE;  // shared system cursors stay
  for (auto it = g_byName.begin(); it != g_byName.end();)
    it = it->second == o ? g_byName.erase(it) : std::next(it);
  backend::TheDisplay().ForgetCursorImage(&o->image);
  if (g_current == h) {
    g_current = nullptr;
    backend::TheDisplay().ShowMouseCursor(nullptr, 0, true);
  }
  g_live.erase(o);
  return TRUE;
}

}  // namespace

BOOL WINAPI DestroyCursor(HCURSOR hCursor) { return Destroy(hCursor); }

BOOL WINAPI DestroyIcon(HICON hIcon) { return Destroy(hIcon); }

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
  CursorImage copy;
  {
    std::lock_guard<std::mutex> lk(g_mutex);
    CursorObj *o = Obj(hIcon);
    if (!o || o->image.argb.empty()) return FALSE;
    copy = o->image;
  }
  DrawArgbImage(hDC, X, Y, copy);
  return TRUE;
}
