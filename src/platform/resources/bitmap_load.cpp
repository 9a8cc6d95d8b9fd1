// LoadBitmapA: a bitmap resource (.bmp file) turned into a bitmap compatible with the screen.
#include <vector>

#include "core/contracts.h"
#include "resources/dib_decode.h"
#include "tbw/gdi.h"
#include "tbw/kernel.h"
#include "tbw/user.h"

HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName) {
  // A null instance asks for the system's predefined bitmaps, which we do not have.
  if (hInstance == nullptr || lpBitmapName == nullptr) return nullptr;
  tbw::ResourceData res;
  if (!tbw::FindEmbeddedResource(RT_BITMAP, lpBitmapName, &res)) return nullptr;
  tbw::DecodedImage image;
  if (!tbw::DecodeBmpFile(res.data, res.size, &image)) return nullptr;

  // Every depth becomes one 32-bit top-down DIB, handed over through the public GDI calls.
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = image.width;
  bmi.bmiHeader.biHeight = -image.height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  for (uint32_t &px : image.argb) px &= 0xFFFFFF;

  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return nullptr;
  HBITMAP bitmap = CreateCompatibleBitmap(screen, image.width, image.height);
  HDC mem = bitmap != nullptr ? CreateCompatibleDC(screen) : nullptr;
  ReleaseDC(nullptr, screen);
  if (mem == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(mem, bitmap);
  const int lines = SetDIBitsToDevice(mem, 0, 0, image.width, image.height, 0, 0, 0, image.height,
                                      image.argb.data(), &bmi, DIB_RGB_COLORS);
  SelectObject(mem, old);
  DeleteDC(mem);
  if (lines <= 0) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}
