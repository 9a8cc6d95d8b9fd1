// The look of the layer's own boxes and dialogs (message boxes, the Print dialog and its
// failure box): a warm rim with a stitched line round a cream card, brown ink, and glossy
// rounded "candy" buttons with white lettering outlined in brown.
#pragma once
#include <string>

#include "winapi.h"

namespace tbw::warm {

constexpr COLORREF kInk = RGB(90, 45, 18);      // outlines and text
constexpr COLORREF kCard = RGB(255, 246, 223);  // the card inside the rim
constexpr COLORREF kCardEdge = RGB(110, 53, 21);
constexpr COLORREF kRow = RGB(255, 252, 244);  // a list row
constexpr COLORREF kRowEdge = RGB(214, 170, 120);
constexpr COLORREF kChosen = RGB(255, 216, 119);  // the chosen row
constexpr COLORREF kThumb = RGB(255, 176, 63);    // a scrollbar's thumb, the rim's deep orange
constexpr COLORREF kGreen = RGB(63, 181, 74);     // candy faces
constexpr COLORREF kRed = RGB(232, 71, 59);
constexpr COLORREF kFocusRing = RGB(47, 143, 224);
constexpr int kRim = 14;  // from the outer edge to the card's inside

// Fonts made once and kept for the life of the process.
HFONT TitleFont();
HFONT LabelFont();
HFONT ChosenFont();

// The rim and the card over the whole box, and `title` centred at the card's top in a band
// `titleH` tall (none when null).
void PaintFrame(HDC hdc, int cx, int cy, const char *title, int titleH);

// A candy button filling `r`: raised with its shadow, or pressed down into it; a blue ring
// round it when it has the keyboard focus.
void DrawCandyButton(HDC hdc, const RECT &r, const char *label, COLORREF face, bool pressed,
                     bool focused);

// A rounded rectangle, filled, with an outline `edgeW` wide (0: none).
void RoundedBox(HDC hdc, const RECT &r, int radius, COLORREF fill, COLORREF edge, int edgeW);

// `text` (8-bit, as DrawTextA takes it) as it fits `width` pixels in the DC's font: whole,
// else as many whole words as fit followed by "...", else as many letters.
std::string FitWithEllipsis(HDC hdc, const std::string &text, int width);

}  // namespace tbw::warm
