// Dialogs described by tables in the program and built into templates in memory when they
// are opened. Table units are two screen pixels, so that the dialogs line up with their
// full-size background bitmaps.
#pragma once
#include "winapi.h"

// Dialog indices.
#define DLG_INFO 0
#define DLG_PRINTOPTIONS 1
#define DLG_ABOUT 2
#define DLG_ENDING 3
#define DIALOG_COUNT 4

// The block a template is built in.
#define DIALOG_TEMPLATE_BYTES 4096

// One dialog: its window style, position and size in table units, and the strings of its
// template. The item count is always 0 here; the builder counts the items.
struct DIALOGDEF {
  DWORD style;
  BYTE cdit;
  short x, y;
  WORD cx, cy;
  LPCWSTR pszMenu;   // "" for no menu
  LPCWSTR pszClass;  // "" for the standard dialog class
  LPCWSTR pszTitle;  // "" for no title
  WORD nPointSize;   // with DS_SETFONT only
  LPCWSTR pszFace;   // with DS_SETFONT only
};

// One control, in table units relative to the dialog. The style has no WS_CHILD; the builder
// adds it. A table ends with an all-zero row (pszClass NULL).
struct DIALOGITEMDEF {
  int x, y, cx, cy;
  DWORD id;
  DWORD style;
  LPCWSTR pszClass;
  LPCWSTR pszText;  // for an SS_ICON static, the icon's resource name
  BYTE cbCreate;    // 0 in every row
  BYTE abCreate[10];
};

extern const DIALOGDEF DialogDefs[DIALOG_COUNT];
extern const DIALOGITEMDEF *DialogItemTables[DIALOG_COUNT];

// Points DialogItemTables at the four item tables. Called once at start-up.
void InitDialogTables();

// Builds the template of dialog `index` in a zero-filled block of DIALOG_TEMPLATE_BYTES from
// GlobalAlloc, which the caller frees with GlobalFree; NULL when there is no memory.
DLGTEMPLATE *BuildDialogTemplate(int index);

// Runs dialog `index` modally over `hwndParent` and returns what EndDialog was given (-1 when
// the dialog could not be created); 0 after "Insufficient memory." when the template could not
// be built.
int RunDialog(HWND hwndParent, int index, DLGPROC lpDialogProc, LPARAM lInitParam);

// Gives the dialog and its controls the sizes and places of the tables in screen pixels, two
// per table unit. The template's units pass through the system font's base units, which
// round differently from one system and one screen density to another; the bitmaps the
// dialogs are painted with do not scale. Each dialog procedure calls it first on
// WM_INITDIALOG.
void PlaceDialog(HWND hDlg, int index);

// Centres the dialog on the 800 x 600 screen; for an index of 0 or more, gives each control
// of that dialog's table the 10-point bold font.
void CentreDialog(HWND hDlg, int index);

// The answer to WM_CTLCOLORDLG and WM_CTLCOLORSTATIC: black text on no background, so that
// the bitmaps drawn on WM_ERASEBKGND show through.
HBRUSH TransparentCtlColor(HDC hdc);
