// The look of what the layer draws itself: push buttons, message boxes and their icons.
#pragma once
#include "winapi.h"
#include "winapi.h"

namespace tbw::look {

// Colours (COLORREF).
constexpr COLORREF kFace = RGB(255, 250, 240);  // box background: warm white
constexpr COLORREF kText = RGB(40, 40, 60);
constexpr COLORREF kButton = RGB(90, 170, 90);  // push buttons
constexpr COLORREF kButtonPressed = RGB(55, 120, 55);
constexpr COLORREF kButtonText = RGB(255, 255, 255);
constexpr COLORREF kOutline = RGB(60, 60, 80);
constexpr COLORREF kFocus = RGB(250, 190, 40);
constexpr COLORREF kDisabled = RGB(170, 170, 170);

// Fonts made once and kept for the life of the process.
HFONT TextFont();
HFONT BoldFont();
// A new font of the same face, `height` pixels from the top of the capitals to the descent.
HFONT MakeLookFont(int height, int weight);

// A rectangle with rounded corners, filled and outlined (outline -1: none).
void RoundedRect(HDC hdc, const RECT &r, int radius, COLORREF fill, COLORREF outline,
                 int outlineWidth = 1);
void Circle(HDC hdc, int cx, int cy, int radius, COLORREF fill, COLORREF outline);
// The message-box icon for MB_ICONHAND / QUESTION / EXCLAMATION / ASTERISK, in a 40 x 40 cell.
void DrawBoxIcon(HDC hdc, int x, int y, UINT iconFlag);
// Centred text in a rectangle.
void CentredText(HDC hdc, const char *text, const RECT &r, COLORREF color, HFONT font);

// A push button drawn by the layer.
void DrawPushButton(HDC hdc, const RECT &r, const char *text, bool pressed, bool focused,
                    bool isDefault, bool enabled, HFONT font);

}  // namespace tbw::look
