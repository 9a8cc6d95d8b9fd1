#include "user/warm_look.h"

#include <algorithm>
#include <cmath>

#include "user/look.h"

namespace tbw::warm {
namespace {

constexpr COLORREF kRimLight = RGB(255, 216, 119);
constexpr COLORREF kRimDark = RGB(255, 176, 63);
constexpr COLORREF kStitch = RGB(255, 247, 224);
constexpr COLORREF kWhite = RGB(255, 255, 255);

int Channel(COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// a + (b - a) * t, t in 0..1.
COLORREF Mix(COLORREF a, COLORREF b, double t) {
  auto m = [&](int s) {
    return static_cast<int>(std::lround(Channel(a, s) + (Channel(b, s) - Channel(a, s)) * t));
  };
  return RGB(m(0), m(8), m(16));
}

// Lighter (f > 1, towards white) or darker (f < 1), as the program's art shades its faces.
COLORREF Shade(COLORREF c, double f) {
  return f >= 1 ? Mix(c, kWhite, std::min(1.0, f - 1)) : Mix(RGB(0, 0, 0), c, f);
}

void Span(HDC hdc, int left, int right, int y, COLORREF c) {
  if (right <= left) return;
  RECT r{left, y, right, y + 1};
  HBRUSH br = CreateSolidBrush(c);
  FillRect(hdc, &r, br);
  DeleteObject(br);
}

// How far row y of a rounded rectangle starts inside its left and right edges.
int Inset(const RECT &r, int radius, int y) {
  double dy = 0;
  if (y < r.top + radius) dy = r.top + radius - y - 0.5;
  if (y >= r.bottom - radius) dy = y - (r.bottom - radius) + 0.5;
  if (dy <= 0) return 0;
  return static_cast<int>(
      std::lround(radius - std::sqrt(std::max(0.0, radius * radius - dy * dy))));
}

// Fills a rounded rectangle row by row with colour(y).
template <class ColourOf>
void FillRounded(HDC hdc, const RECT &r, int radius, ColourOf colour) {
  radius = std::min(
      {radius, static_cast<int>(r.right - r.left) / 2, static_cast<int>(r.bottom - r.top) / 2});
  for (int y = r.top; y < r.bottom; ++y) {
    int in = Inset(r, radius, y);
    Span(hdc, r.left + in, r.right - in, y, colour(y));
  }
}

RECT Moved(RECT r, int dx, int dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

RECT Shrunk(const RECT &r, int by) {
  return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

void Text(HDC hdc, const char *text, RECT r, COLORREF colour, HFONT font, UINT format) {
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  COLORREF oldColour = SetTextColor(hdc, colour);
  HGDIOBJ oldFont = SelectObject(hdc, font);
  DrawTextA(hdc, text, -1, &r, format | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(hdc, oldFont);
  SetTextColor(hdc, oldColour);
  SetBkMode(hdc, oldMode);
}

}  // namespace

HFONT TitleFont() {
  static HFONT f = look::MakeLookFont(24, FW_BOLD);
  return f;
}

HFONT LabelFont() { return look::TextFont(); }
HFONT ChosenFont() { return look::BoldFont(); }

void RoundedBox(HDC hdc, const RECT &r, int radius, COLORREF fill, COLORREF edge, int edgeW) {
  if (edgeW > 0) FillRounded(hdc, r, radius, [&](int) { return edge; });
  FillRounded(hdc, Shrunk(r, edgeW), std::max(0, radius - edgeW), [&](int) { return fill; });
}

void PaintFrame(HDC hdc, int cx, int cy, const char *title, int titleH) {
  RECT all{0, 0, cx, cy};
  HBRUSH ink = CreateSolidBrush(kInk);
  FillRect(hdc, &all, ink);
  DeleteObject(ink);
  RECT body = Shrunk(all, 1);
  for (int y = body.top; y < body.bottom; ++y)
    Span(hdc, body.left, body.right, y,
         Mix(kRimLight, kRimDark, double(y - body.top) / std::max(1, cy - 3)));
  // The stitching: a dashed light line round the rim, 5 on and 4 off.
  RECT st = Shrunk(all, 4);
  auto dash = [&](int i) { return i % 9 < 5; };
  for (int x = st.left + 6; x < st.right - 6; ++x)
    if (dash(x - st.left))
      Span(hdc, x, x + 1, st.top, kStitch), Span(hdc, x, x + 1, st.bottom - 1, kStitch);
  for (int y = st.top + 6; y < st.bottom - 6; ++y)
    if (dash(y - st.top))
      Span(hdc, st.left, st.left + 1, y, kStitch), Span(hdc, st.right - 1, st.right, y, kStitch);
  RoundedBox(hdc, Shrunk(all, kRim - 2), 6, kCard, kCardEdge, 2);
  if (title) {
    RECT t{kRim, kRim, cx - kRim, kRim + titleH};
    Text(hdc, title, t, kInk, TitleFont(), DT_CENTER | DT_VCENTER);
  }
}

void DrawCandyButton(HDC hdc, const RECT &r, const char *label, COLORREF face, bool pressed,
                     bool focused) {
  constexpr int kRadius = 10;
  // The ground under the button is the card; the ring and the shadow are drawn on it.
  HBRUSH card = CreateSolidBrush(kCard);
  FillRect(hdc, &r, card);
  DeleteObject(card);
  RECT body = Shrunk(r, 3);
  body.bottom -= 3;
  if (focused) RoundedBox(hdc, Shrunk(r, 0), kRadius + 3, kCard, kFocusRing, 3);
  const int sink = pressed ? 2 : 0;
  if (!pressed) {
    RECT shadow{body.left + 1, body.top + 3, body.right - 1, body.bottom + 3};
    RoundedBox(hdc, shadow, kRadius, Mix(kCard, kInk, 0.45), 0, 0);
  }
  body = Moved(body, 0, sink);
  const COLORREF top = pressed ? Shade(face, 0.78) : Shade(face, 1.35);
  const COLORREF mid = pressed ? Shade(face, 0.72) : face;
  const COLORREF low = pressed ? Shade(face, 0.62) : Shade(face, 0.8);
  FillRounded(hdc, body, kRadius, [&](int) { return kInk; });
  RECT in = Shrunk(body, 2);
  const int h = std::max(1, static_cast<int>(in.bottom - in.top) - 1);
  FillRounded(hdc, in, kRadius - 2, [&](int y) {
    double t = double(y - in.top) / h;
    return t < 0.5 ? Mix(top, mid, t * 2) : Mix(mid, low, t * 2 - 1);
  });
  if (!pressed) {
    // The gloss: the upper part of the face lightened.
    RECT gloss{in.left + 2, in.top + 1, in.right - 2, in.top + (in.bottom - in.top) * 42 / 100};
    FillRounded(hdc, gloss, kRadius - 3, [&](int y) {
      double t = double(y - in.top) / h;
      return Mix(Mix(top, mid, std::min(1.0, t * 2)), kWhite, 0.35);
    });
  }
  // White lettering with a brown outline.
  RECT tr = body;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      if (dx * dx + dy * dy > 5 || (dx == 0 && dy == 0)) continue;
      Text(hdc, label, Moved(tr, dx, dy), kInk, TitleFont(), DT_CENTER | DT_VCENTER);
    }
  Text(hdc, label, tr, kWhite, TitleFont(), DT_CENTER | DT_VCENTER);
}

std::string FitWithEllipsis(HDC hdc, const std::string &text, int width) {
  auto fits = [&](const std::string &s) {
    SIZE sz{};
    GetTextExtentPoint32A(hdc, s.c_str(), static_cast<int>(s.size()), &sz);
    return sz.cx <= width;
  };
  if (fits(text)) return text;
  const std::string dots = "...";
  // Whole words first: cut at the last space that leaves room for the dots.
  for (size_t end = text.rfind(' '); end != std::string::npos && end > 0;
       end = text.rfind(' ', end - 1)) {
    std::string head = text.substr(0, end);
    while (!head.empty() && (head.back() == ' ' || head.back() == ',' || head.back() == '-'))
      head.pop_back();
    if (!head.empty() && fits(head + dots)) return head + dots;
  }
  // One word longer than the row: as many letters as fit.
  std::string head = text;
  while (!head.empty() && !fits(head + dots)) head.pop_back();
  return head + dots;
}

}  // namespace tbw::warm
