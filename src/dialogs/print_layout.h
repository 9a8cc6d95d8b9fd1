// The chosen printing method and its file "printer.dta" in the working directory: the
// method as a signed 32-bit little-endian number in the file's first 4 bytes.
#pragma once
#include "winapi.h"

// Printing methods. Any other value prints as Alternate 1.
#define LAYOUT_DEFAULT 0
#define LAYOUT_ALTERNATE1 1
#define LAYOUT_ALTERNATE2 2

// The printing method in use: 0 at start, loaded when the intro is left.
extern int nPrintLayout;

// Sets nPrintLayout from "printer.dta", creating the file holding 0 when it is missing.
// A file shorter than 4 bytes gives only the low-order bytes it has. Nothing is reported.
void LoadPrintLayout();
// Writes nPrintLayout into the first 4 bytes of "printer.dta" (created when missing); the
// further bytes of a longer file stay. Nothing is reported.
void SavePrintLayout();
