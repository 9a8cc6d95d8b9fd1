// The colour picker: 8 family buttons and 28 shade buttons around the page.
#pragma once
#include "winapi.h"
#include "app/base/buttondef.h"

#define FAMILY_COUNT 8
#define SHADE_COUNT 28
#define SWATCH_SIZE 45
#define FAMILY_BITMAP_FIRST 91  // resource of family 0
#define SHADE_BITMAP_FIRST 101  // resource of colour index 1

extern BUTTONDEF FamilyButtons[FAMILY_COUNT];
extern BUTTONDEF ShadeButtons[SHADE_COUNT];

extern int idFamily;     // selected family button, 2000..2007
extern int nFamilyBase;  // (idFamily - 2000) * 28
extern int idShade;      // selected shade button, 2008..2035
extern int nColour;      // the paint colour: nFamilyBase + (idShade - 2008) + 1

extern HBITMAP hbmFamily[FAMILY_COUNT];
extern HBITMAP hbmShade[FAMILY_COUNT * SHADE_COUNT];

void CreateFamilyButtons(HWND parent);
void CreateShadeButtons(HWND parent);
void OnPickFamily(int id);
void OnPickShade(int id);
// WM_DRAWITEM for ids 2000..2035.
void DrawSwatchButton(const DRAWITEMSTRUCT *drawItem);
