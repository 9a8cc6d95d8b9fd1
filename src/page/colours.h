// The meaning of every colour index: line art, the 224 paint colours, the blank background.
#pragma once
#include "winapi.h"

#define LINE_INDEX 0
#define BLANK_INDEX 225

struct PAINTRGB {
  BYTE red, green, blue;
};

// Indices 0..225: line black, 8 families x 28 shades (family * 28 + shade + 1), blank grey.
constexpr int nPaintColours = 226;
extern const PAINTRGB PaintColours[nPaintColours];

// The 256-entry colour table every converted page gets: PaintColours, then black, white last.
extern PAINTRGB palTemplate[256];

void BuildColourTemplate();
// Sets red, green and blue of all 256 entries from palTemplate; keeps each fourth byte.
void CopyColourTemplate(RGBQUAD *colourTable);
