#include "user/box_window.h"

#include "user/look.h"

namespace tbw::user {
namespace {

void Fill(HDC hdc, const RECT &r, COLORREF c) {
  HBRUSH br = CreateSolidBrush(c);
  FillRect(hdc, &r, br);
  DeleteObject(br);
}

}  // namespace

void PaintBoxFrame(HDC hdc, int cx, int cy, const char *caption) {
  Fill(hdc, RECT{0, 0, cx, cy}, look::kFace);
  Fill(hdc, RECT{0, 0, cx, kBoxCaptionHeight}, look::kCaption);
  RECT e[4] = {{0, 0, cx, 2}, {0, cy - 2, cx, cy}, {0, 0, 2, cy}, {cx - 2, 0, cx, cy}};
  for (const RECT &r : e) Fill(hdc, r, look::kOutline);

  int oldMode = SetBkMode(hdc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(hdc, look::kCaptionText);
  HGDIOBJ oldFont = SelectObject(hdc, look::BoldFont());
  RECT cap{kBoxPad, 0, cx - kBoxPad, kBoxCaptionHeight};
  DrawTextA(hdc, caption, -1, &cap, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(hdc, oldFont);
  SetTextColor(hdc, oldColor);
  SetBkMode(hdc, oldMode);
}

}  // namespace tbw::user
