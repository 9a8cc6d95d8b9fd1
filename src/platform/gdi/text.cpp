// Text: TextOutA, DrawTextA, extents and metrics. Glyphs are antialiased and blended in the
// DC's text colour; an opaque background fills the text cell first.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/fonts.h"
#include "gdi/target.h"
#include "winapi.h"

using namespace tbw;
using namespace tbw::gdi;

namespace {

constexpr UINT kTaUpdateCp = 1;

inline uint32_t Blend(uint32_t d, uint32_t s, uint32_t a) {
  uint32_t r = (((s >> 16) & 0xFF) * a + ((d >> 16) & 0xFF) * (255 - a) + 127) / 255;
  uint32_t g = (((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * (255 - a) + 127) / 255;
  uint32_t b = ((s & 0xFF) * a + (d & 0xFF) * (255 - a) + 127) / 255;
  return (r << 16) | (g << 8) | b;
}

void DrawGlyph(Target &t, const Glyph &g, int sx, int sy, uint32_t rgb) {
  IRect box{sx, sy, sx + g.width, sy + g.height};
  uint32_t solid = t.Store(rgb);
  for (const IRect &c : t.clip()) {
    IRect a = Intersect(box, c);
    if (a.Empty()) continue;
    for (int y = a.top; y < a.bottom; ++y) {
      const uint8_t *cov = g.coverage.data() + static_cast<size_t>(y - sy) * g.width - sx;
      uint32_t *d = t.surface().Row(y);
      for (int x = a.left; x < a.right; ++x) {
        uint32_t k = cov[x];
        if (k == 0) continue;
        if (t.mono()) {
          if (k >= 128) d[x] = solid;
        } else {
          d[x] = k == 255 ? solid : Blend(d[x], rgb, k);
        }
      }
    }
  }
}

// One line of text with its cell's top-left at logical (x, top). `marks` (may be null) flags
// the characters to underline, the keyboard mnemonics of DrawText.
void DrawRun(Target &t, Font &font, int x, int top, const char *s, int n, const char *marks) {
  Dc *dc = t.dc();
  const FontMetrics &m = font.Metrics();
  int width = TextWidth(font, s, n);
  uint32_t fg = ToRgb(dc->textColor);
  IRect cell = t.ToSurface(x, top, int64_t(x) + width, int64_t(top) + m.height);
  int sx = cell.left, stop = cell.top;
  if (dc->bkMode == OPAQUE) t.FillSurfaceRect(cell, ToRgb(dc->bkColor));
  int baseline = stop + m.ascent;
  int pen = sx;
  for (int i = 0; i < n; ++i) {
    const Glyph &g = font.GlyphFor(static_cast<uint8_t>(s[i]));
    if (g.width > 0) DrawGlyph(t, g, pen + g.left, baseline - g.top, fg);
    if (marks && marks[i]) {
      int uy = baseline + m.underlinePos;
      t.FillSurfaceRect(IRect{pen, uy, pen + g.advance, uy + m.underlineThickness}, fg);
    }
    pen += g.advance;
  }
  if (m.underline) {
    int uy = baseline + m.underlinePos;
    t.FillSurfaceRect(IRect{sx, uy, sx + width, uy + m.underlineThickness}, fg);
  }
  if (m.strikeOut) {
    int y = baseline - m.strikePos;
    t.FillSurfaceRect(IRect{sx, y, sx + width, y + m.underlineThickness}, fg);
  }
  t.Touch(cell);
}

int Length(LPCSTR s, int c) { return c < 0 ? static_cast<int>(std::strlen(s)) : c; }

struct Line {
  int start = 0, length = 0;
};

// Breaks [start, end) of text into lines no wider than `width`, between words; a word wider
// than the line stands on a line of its own.
void WrapParagraph(Font &font, const std::string &text, int start, int end, int width,
                   std::vector<Line> *out) {
  int pos = start;
  do {
    int lineEnd = pos, lastFit = -1;
    int i = pos;
    while (i < end) {
      int wordEnd = i;
      while (wordEnd < end && text[wordEnd] != ' ') ++wordEnd;
      if (TextWidth(font, text.data() + pos, wordEnd - pos) > width && lastFit >= 0) break;
      lastFit = wordEnd;
      lineEnd = wordEnd;
      i = wordEnd;
      while (i < end && text[i] == ' ') ++i;
      if (i == wordEnd) break;
    }
    if (lastFit < 0) lineEnd = end;
    out->push_back(Line{pos, lineEnd - pos});
    pos = lineEnd;
    while (pos < end && text[pos] == ' ') ++pos;
  } while (pos < end);
}

// DrawText's text after its prefixes and tabs, with the characters to underline.
struct MarkedText {
  std::string text;
  std::vector<char> marks;
};

// Mnemonic prefixes: "&x" underlines x, "&&" is a plain '&'; DT_EXPANDTABS gives tab stops
// every 8 characters.
MarkedText ExpandText(LPCSTR s, int n, UINT format) {
  MarkedText out;
  std::string &text = out.text;
  for (int i = 0; i < n; ++i) {
    char ch = s[i];
    if (ch == '\t' && (format & DT_EXPANDTABS)) {
      size_t col = text.size() - (text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
      do text += ' ', out.marks.push_back(0);
      while (++col % 8);
      continue;
    }
    if (ch == '&' && !(format & DT_NOPREFIX) && i + 1 < n) {
      ++i;
      text += s[i];
      out.marks.push_back(s[i] != '&');
      continue;
    }
    text += ch;
    out.marks.push_back(0);
  }
  return out;
}

// The lines to draw: one for DT_SINGLELINE (its line breaks left out of `t`), else one per
// paragraph, each wrapped to `width` with DT_WORDBREAK.
std::vector<Line> BreakLines(Font &font, MarkedText *t, int width, UINT format) {
  std::vector<Line> lines;
  std::string &text = t->text;
  int size = static_cast<int>(text.size());
  if (format & DT_SINGLELINE) {
    MarkedText kept;
    for (int i = 0; i < size; ++i) {
      if (text[i] == '\r' || text[i] == '\n') continue;
      kept.text += text[i];
      kept.marks.push_back(t->marks[i]);
    }
    *t = std::move(kept);
    lines.push_back(Line{0, static_cast<int>(t->text.size())});
    return lines;
  }
  int start = 0;
  for (int i = 0; i <= size; ++i) {
    if (i < size && text[i] != '\r' && text[i] != '\n') continue;
    if (format & DT_WORDBREAK) {
      WrapParagraph(font, text, start, i, width, &lines);
    } else {
      lines.push_back(Line{start, i - start});
    }
    if (i < size && text[i] == '\r' && i + 1 < size && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return lines;
}

// Draws the lines from `top` down, each aligned in `rc` (clipped to it unless DT_NOCLIP).
void DrawLines(HDC hdc, Font &font, const MarkedText &t, const std::vector<Line> &lines,
               const RECT &rc, int top, UINT format) {
  Target target(hdc);
  if (!target.ok()) return;
  if (!(format & DT_NOCLIP)) target.Restrict(IRect{rc.left, rc.top, rc.right, rc.bottom});
  int y = top;
  for (const Line &l : lines) {
    const char *s = t.text.data() + l.start;
    int w = TextWidth(font, s, l.length);
    int x = rc.left;
    if (format & DT_CENTER) {
      x = rc.left + (rc.right - rc.left - w) / 2;
    } else if (format & DT_RIGHT) {
      x = rc.right - w;
    }
    DrawRun(target, font, x, y, s, l.length, t.marks.data() + l.start);
    y += font.Metrics().height;
  }
}

}  // namespace

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
  if (!lpString || c < 0) return FALSE;
  Target t(hdc);
  Dc *dc = t.dc();
  if (!dc) return FALSE;
  Font &font = DcFont(dc);
  const FontMetrics &m = font.Metrics();
  int width = TextWidth(font, lpString, c);
  UINT align = dc->textAlign;
  if (align & kTaUpdateCp) x = dc->pos.x, y = dc->pos.y;
  int left = x;
  if ((align & TA_CENTER) == TA_CENTER) {
    left = x - width / 2;
  } else if (align & TA_RIGHT) {
    left = x - width;
  }
  int top = y;
  if ((align & TA_BASELINE) == TA_BASELINE) {
    top = y - m.ascent;
  } else if (align & TA_BOTTOM) {
    top = y - m.height;
  }
  if (align & kTaUpdateCp) {
    if ((align & TA_CENTER) == TA_LEFT) dc->pos.x = x + width;
    if ((align & TA_CENTER) == TA_RIGHT) dc->pos.x = x - width;
  }
  if (t.ok()) DrawRun(t, font, left, top, lpString, c, nullptr);
  return TRUE;
}

int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  if (!lpchText || !lprc) return 0;
  // Work on a copy kept within a range where sums cannot overflow.
  auto keep = [](LONG v) { return std::clamp<LONG>(v, -(1 << 28), 1 << 28); };
  RECT rc{keep(lprc->left), keep(lprc->top), keep(lprc->right), keep(lprc->bottom)};
  Dc *dc = GetDc(hdc);
  if (!dc) return 0;
  Font &font = DcFont(dc);
  MarkedText text = ExpandText(lpchText, Length(lpchText, cchText), format);
  const std::vector<Line> lines = BreakLines(font, &text, rc.right - rc.left, format);

  int lineHeight = font.Metrics().height;
  int total = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line &l : lines)
      widest = std::max(widest, TextWidth(font, text.text.data() + l.start, l.length));
    lprc->right = rc.left + widest;
    lprc->bottom = rc.top + total;
    return total;
  }

  int top = rc.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      top = rc.top + (rc.bottom - rc.top - lineHeight) / 2;
    } else if (format & DT_BOTTOM) {
      top = rc.bottom - lineHeight;
    }
  }
  DrawLines(hdc, font, text, lines, rc, top, format);
  return (top - rc.top) + total;
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
  Dc *dc = GetDc(hdc);
  if (!dc || !psizl || (!lpString && c > 0) || c < 0) return FALSE;
  Font &font = DcFont(dc);
  psizl->cx = TextWidth(font, lpString, c);
  psizl->cy = font.Metrics().height;
  return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm) {
  Dc *dc = GetDc(hdc);
  if (!dc || !lptm) return FALSE;
  const FontMetrics &m = DcFont(dc).Metrics();
  TEXTMETRICA tm{};
  tm.tmHeight = m.height;
  tm.tmAscent = m.ascent;
  tm.tmDescent = m.descent;
  tm.tmInternalLeading = m.internalLeading;
  tm.tmExternalLeading = m.externalLeading;
  tm.tmAveCharWidth = m.aveCharWidth;
  tm.tmMaxCharWidth = m.maxCharWidth;
  tm.tmWeight = m.weight;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = m.italic;
  tm.tmUnderlined = m.underline;
  tm.tmStruckOut = m.strikeOut;
  // Variable pitch (the bit's odd historical sense), outline, TrueType, swiss family.
  tm.tmPitchAndFamily = 0x01 | 0x02 | 0x04 | FF_SWISS;
  tm.tmCharSet = ANSI_CHARSET;
  *lptm = tm;
  return TRUE;
}

HFONT WINAPI CreateFontA(int cHeight, int cWidth, int, int, int cWeight, DWORD bItalic,
                         DWORD bUnderline, DWORD bStrikeOut, DWORD, DWORD, DWORD, DWORD, DWORD,
                         LPCSTR pszFaceName) {
  auto f = std::make_unique<FontObject>();
  f->height = cHeight;
  f->width = cWidth;
  f->weight = cWeight;
  f->italic = bItalic != 0;
  f->underline = bUnderline != 0;
  f->strikeOut = bStrikeOut != 0;
  f->face = pszFaceName ? std::string(pszFaceName).substr(0, 31) : std::string();
  return AddFont(std::move(f));
}
