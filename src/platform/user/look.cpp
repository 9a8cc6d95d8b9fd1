#include "user/look.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tbw::look {

namespace {

HFONT MakeFont(int height, int weight) {
  return CreateFontA(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH,
                     "Liberation Sans");
}

void ShapeWith(HDC hdc, COLORREF fill, COLORREF outline, int width, auto draw) {
  HBRUSH br = CreateSolidBrush(fill);
  HPEN pen = outline == static_cast<COLORREF>(-1) ? static_cast<HPEN>(GetStockObject(NULL_PEN))
                                                  : CreatePen(PS_SOLID, width, outline);
  HGDIOBJ oldBr = SelectObject(hdc, br);
  HGDIOBJ oldPen = SelectObject(hdc, pen);
  draw();
  SelectObject(hdc, oldBr);
  SelectObject(hdc, oldPen);
  DeleteObject(br);
  DeleteObject(pen);
}

// Quarter circles at the corners and two bands between them, without an outline.
void FilledRounded(HDC hdc, const RECT &r, int radius, COLORREF color) {
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  radius = std::min({radius, w / 2, h / 2});
  int d = radius * 2;
  ShapeWith(hdc, color, static_cast<COLORREF>(-1), 1, [&] {
    // With no pen the shapes fill up to, not including, their right and bottom edges.
    Rectangle(hdc, r.left + radius, r.top, r.right - radius + 1, r.bottom + 1);
    Rectangle(hdc, r.left, r.top + radius, r.right + 1, r.bottom - radius + 1);
    if (radius > 0) {
      Ellipse(hdc, r.left, r.top, r.left + d + 1, r.top + d + 1);
      Ellipse(hdc, r.right - d, r.top, r.right + 1, r.top + d + 1);
      Ellipse(hdc, r.left, r.bottom - d, r.left + d + 1, r.bottom + 1);
      Ellipse(hdc, r.right - d, r.bottom - d, r.right + 1, r.bottom + 1);
    }
  });
}

}  // namespace

HFONT MakeLookFont(int height, int weight) { return MakeFont(height, weight); }

HFONT TextFont() {
  static HFONT f = MakeFont(18, FW_NORMAL);
  return f;
}

HFONT BoldFont() {
  static HFONT f = MakeFont(18, FW_BOLD);
  return f;
}

void RoundedRect(HDC hdc, const RECT &r, int radius, COLORREF fill, COLORREF outline,
                 int outlineWidth) {
  if (outline != static_cast<COLORREF>(-1) && outlineWidth > 0) {
    FilledRounded(hdc, r, radius, outline);
    RECT in{r.left + outlineWidth, r.top + outlineWidth, r.right - outlineWidth,
            r.bottom - outlineWidth};
    FilledRounded(hdc, in, std::max(0, radius - outlineWidth), fill);
  } else {
    FilledRounded(hdc, r, radius, fill);
  }
}

void Circle(HDC hdc, int cx, int cy, int radius, COLORREF fill, COLORREF outline) {
  ShapeWith(hdc, fill, outline, 2,
            [&] { Ellipse(hdc, cx - radius, cy - radius, cx + radius, cy + radius); });
}

void CentredText(HDC hdc, const char *text, const RECT &r, COLORREF color, HFONT font) {
  RECT rr = r;
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(hdc, color);
  HGDIOBJ oldFont = SelectObject(hdc, font);
  DrawTextA(hdc, text, -1, &rr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(hdc, oldFont);
  SetTextColor(hdc, oldColor);
  SetBkMode(hdc, oldMode);
}

void DrawBoxIcon(HDC hdc, int x, int y, UINT iconFlag) {
  static HFONT glyph = MakeFont(26, FW_BOLD);
  RECT cell{x, y, x + 40, y + 40};
  switch (iconFlag & MB_ICONMASK) {
    case MB_ICONHAND:
      Circle(hdc, x + 20, y + 20, 19, RGB(220, 60, 60), RGB(150, 30, 30));
      CentredText(hdc, "X", cell, RGB(255, 255, 255), glyph);
      break;
    case MB_ICONQUESTION:
      Circle(hdc, x + 20, y + 20, 19, RGB(70, 130, 220), RGB(40, 80, 160));
      CentredText(hdc, "?", cell, RGB(255, 255, 255), glyph);
      break;
    case MB_ICONEXCLAMATION: {
      POINT tri[3] = {{x + 20, y + 1}, {x + 39, y + 37}, {x + 1, y + 37}};
      ShapeWith(hdc, RGB(250, 200, 40), RGB(170, 120, 0), 2, [&] { Polygon(hdc, tri, 3); });
      RECT lower{x, y + 8, x + 40, y + 40};
      CentredText(hdc, "!", lower, RGB(60, 40, 0), glyph);
      break;
    }
    case MB_ICONASTERISK:
      Circle(hdc, x + 20, y + 20, 19, RGB(70, 160, 230), RGB(40, 100, 170));
      CentredText(hdc, "i", cell, RGB(255, 255, 255), glyph);
      break;
    default:
      break;
  }
}

void DrawPushButton(HDC hdc, const RECT &r, const char *text, bool pressed, bool focused,
                    bool isDefault, bool enabled, HFONT font) {
  // Clear the corners to the box face so that the rounding shows.
  RECT all = r;
  ShapeWith(hdc, kFace, static_cast<COLORREF>(-1), 1,
            [&] { Rectangle(hdc, all.left, all.top, all.right + 1, all.bottom + 1); });
  COLORREF fill = !enabled ? kDisabled : pressed ? kButtonPressed : kButton;
  RECT body = r;
  if (!pressed) {
    RECT shadow{r.left + 2, r.top + 3, r.right, r.bottom};
    RoundedRect(hdc, shadow, 10, RGB(200, 190, 175), static_cast<COLORREF>(-1));
    body.right -= 2;
    body.bottom -= 3;
  } else {
    body.left += 2;
    body.top += 3;
  }
  COLORREF outline = focused ? kFocus : isDefault ? RGB(40, 90, 40) : kOutline;
  RoundedRect(hdc, body, 10, fill, outline, focused ? 3 : 2);
  CentredText(hdc, text, body, enabled ? kButtonText : RGB(240, 240, 240), font);
}

}  // namespace tbw::look
