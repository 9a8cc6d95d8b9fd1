// DirectDraw, as far as the program uses it: setting and restoring the display mode.
#pragma once
#include "types.h"

#define DD_OK S_OK
#define DDERR_GENERIC E_FAIL
#define DDSCL_FULLSCREEN 0x00000001L
#define DDSCL_ALLOWREBOOT 0x00000002L
#define DDSCL_NORMAL 0x00000008L
#define DDSCL_EXCLUSIVE 0x00000010L

struct IUnknown;
struct IDirectDraw {
  virtual ULONG Release() = 0;
  virtual HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwFlags) = 0;
  virtual HRESULT SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBpp) = 0;
  virtual HRESULT RestoreDisplayMode() = 0;

 protected:
  ~IDirectDraw() = default;
};
typedef IDirectDraw *LPDIRECTDRAW;

HRESULT WINAPI DirectDrawCreate(GUID *lpGUID, LPDIRECTDRAW *lplpDD, IUnknown *pUnkOuter);
