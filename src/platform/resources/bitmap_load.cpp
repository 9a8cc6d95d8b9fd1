// LoadBitmapA: a bitmap resource (.bmp file) turned into a bitmap compatible with the screen.
#include <cstring>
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
  int width = 0, height = 0;
  size_t headerBytes = 0;
  const uint8_t *bits = nullptr;
  if (!tbw::CheckBmpFile(res.data, res.size, &width, &height, &headerBytes, &bits)) return nullptr;
  // The file's own header and rows go to the bitmap through the public GDI call, decoded
  // once on the way. The header is copied: in the file it is not aligned.
  std::vector<uint32_t> header((headerBytes + 3) / 4);
  std::memcpy(header.data(), res.data + 14, headerBytes);
  const auto *bmi = reinterpret_cast<const BITMAPINFO *>(header.data());

  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return nullptr;
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HDC mem = bitmap != nullptr ? CreateCompatibleDC(screen) : nullptr;
  ReleaseDC(nullptr, screen);
  if (mem == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(mem, bitmap);
  const int lines =
      SetDIBitsToDevice(mem, 0, 0, width, height, 0, 0, 0, height, bits, bmi, DIB_RGB_COLORS);
  SelectObject(mem, old);
  DeleteDC(mem);
  if (lines <= 0) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}
