// DirectDraw as the program uses it: 800 x 600 x 32 means the program's frame shown full
// screen on the desktop (scaled, aspect kept), without touching the monitor's real mode.
#include "winapi.h"

#include "backend/driver.h"
#include "user/present.h"
#include "core/contracts.h"

namespace {

class DirectDraw final : public IDirectDraw {
 public:
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) {
      if (modeSet_) RestoreDisplayMode();
      delete this;
    }
    return left;
  }

  HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override {
    if ((dwFlags & DDSCL_EXCLUSIVE) && !hWnd) return DDERR_GENERIC;
    exclusive_ = (dwFlags & DDSCL_EXCLUSIVE) != 0;
    return DD_OK;
  }

  HRESULT SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBpp) override {
    if (!exclusive_ || dwWidth != DWORD(tbw::kScreenWidth) ||
        dwHeight != DWORD(tbw::kScreenHeight) || dwBpp != 32)
      return DDERR_GENERIC;
    if (!tbw::backend::TheDisplay().SetFullscreen(true)) return DDERR_GENERIC;
    modeSet_ = true;
    tbw::present::MarkAllDirty();
    return DD_OK;
  }

  HRESULT RestoreDisplayMode() override {
    if (modeSet_) {
      tbw::backend::TheDisplay().SetFullscreen(false);
      modeSet_ = false;
      tbw::present::MarkAllDirty();
    }
    return DD_OK;
  }

 private:
  ~DirectDraw() = default;
  ULONG refs_ = 1;
  bool exclusive_ = false;
  bool modeSet_ = false;
};

}  // namespace

HRESULT WINAPI DirectDrawCreate(GUID *lpGUID, LPDIRECTDRAW *lplpDD, IUnknown *) {
  if (!lplpDD) return DDERR_GENERIC;
  *lplpDD = nullptr;
  if (lpGUID) return DDERR_GENERIC;  // only the default display driver
  *lplpDD = new DirectDraw();
  return DD_OK;
}
