// Bitmap resources drawn at their own size: the screens' panels and the dialogs' art and
// bitmap buttons.
#pragma once
#include "winapi.h"

// Copies `hbm` at its own size to (x, y) of hdc through hdcMem.
void BlitWholeBitmap(HDC hdc, HDC hdcMem, HBITMAP hbm, int x, int y);
// Draws the bitmap resource `name` at its own size at (x, y); returns 1.
int DrawNamedBitmap(HDC hdc, LPCSTR name, int x, int y);
// WM_DRAWITEM of a button that is one bitmap, pressed or released by its item state; returns 0.
int DrawButtonBitmap(const DRAWITEMSTRUCT *drawItem, LPCSTR pressedName, LPCSTR releasedName);
