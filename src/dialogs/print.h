// Printing: the current page on one sheet, turned upright and framed, in the stored method.
#pragma once
#include "dialogs/print_layout.h"
#include "winapi.h"

// Colour index that unpainted areas take on paper: pure white.
#define PRINT_WHITE_INDEX 56

// The print command: the Print dialog, then the page drawn on the chosen printer.
void PrintPage(HWND hwnd);
// The printer DC of the Print dialog owned by hwnd, or NULL when it was cancelled.
HDC GetPrinterDC(HWND hwnd);
// Handed to SetAbortProc: keeps the program's windows served while the job is sent.
BOOL CALLBACK PrintAbortProc(HDC hdc, int error);
// Fills lpDibClear with the page turned a quarter counter-clockwise, blank made white.
void RotateForPrint();
// Layout 0: the framed page as one DIB stretched onto the printer. 0 without a page.
int PrintDefault(HDC hdc, int xPage, int yPage);
// Layouts 1 and 2: the framed page drawn in two halves from screen bitmaps. 0 without a page.
int PrintAlternate(HDC hdc, int xPage, int yPage);
