#include "page/picker.h"

#include "app/base/globals.h"
#include "app/base/ids.h"
#include "sound/sound_effects.h"

BUTTONDEF FamilyButtons[FAMILY_COUNT] = {
    {nullptr, 2000, 114, 12, 45, 45}, {nullptr, 2001, 165, 12, 45, 45},
    {nullptr, 2002, 216, 12, 45, 45}, {nullptr, 2003, 267, 12, 45, 45},
    {nullptr, 2004, 488, 12, 45, 45}, {nullptr, 2005, 539, 12, 45, 45},
    {nullptr, 2006, 590, 12, 45, 45}, {nullptr, 2007, 641, 12, 45, 45},
};

// Down the left side, along the bottom either side of the page buttons, up the right side.
BUTTONDEF ShadeButtons[SHADE_COUNT] = {
    {nullptr, 2008, 12, 84, 45, 45},   {nullptr, 2009, 12, 135, 45, 45},
    {nullptr, 2010, 12, 186, 45, 45},  {nullptr, 2011, 12, 237, 45, 45},
    {nullptr, 2012, 12, 288, 45, 45},  {nullptr, 2013, 12, 339, 45, 45},
    {nullptr, 2014, 12, 390, 45, 45},  {nullptr, 2015, 12, 441, 45, 45},
    {nullptr, 2016, 12, 492, 45, 45},  {nullptr, 2017, 12, 543, 45, 45},
    {nullptr, 2018, 62, 543, 45, 45},  {nullptr, 2019, 114, 543, 45, 45},
    {nullptr, 2020, 165, 543, 45, 45}, {nullptr, 2021, 216, 543, 45, 45},
    {nullptr, 2022, 539, 543, 45, 45}, {nullptr, 2023, 590, 543, 45, 45},
    {nullptr, 2024, 641, 543, 45, 45}, {nullptr, 2025, 692, 543, 45, 45},
    {nullptr, 2026, 743, 543, 45, 45}, {nullptr, 2027, 743, 492, 45, 45},
    {nullptr, 2028, 743, 441, 45, 45}, {nullptr, 2029, 743, 390, 45, 45},
    {nullptr, 2030, 743, 339, 45, 45}, {nullptr, 2031, 743, 288, 45, 45},
    {nullptr, 2032, 743, 237, 45, 45}, {nullptr, 2033, 743, 186, 45, 45},
    {nullptr, 2034, 743, 135, 45, 45}, {nullptr, 2035, 743, 84, 45, 45},
};

int idFamily = 2001;
int nFamilyBase = 28;
int idShade = 2008;
int nColour = 29;

HBITMAP hbmFamily[FAMILY_COUNT];
HBITMAP hbmShade[FAMILY_COUNT * SHADE_COUNT];

static void CreateSwatchButtons(HWND parent, BUTTONDEF *buttons, int count) {
  for (int i = 0; i < count; i++) {
    BUTTONDEF &b = buttons[i];
    b.hwnd = CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, b.x, b.y, b.cx,
                             b.cy, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)),
                             hInst, nullptr);
  }
}

void CreateFamilyButtons(HWND parent) {
  CreateSwatchButtons(parent, FamilyButtons, FAMILY_COUNT);
  for (int f = 0; f < FAMILY_COUNT; f++)
    hbmFamily[f] = LoadBitmapA(hInst, MAKEINTRESOURCEA(FAMILY_BITMAP_FIRST + f));
}

void CreateShadeButtons(HWND parent) {
  CreateSwatchButtons(parent, ShadeButtons, SHADE_COUNT);
  for (int j = 0; j < FAMILY_COUNT * SHADE_COUNT; j++)
    hbmShade[j] = LoadBitmapA(hInst, MAKEINTRESOURCEA(SHADE_BITMAP_FIRST + j));
}

// A pressed-and-released state change makes the button draw itself again.
static void RedrawButton(HWND hwnd) {
  SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
  SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
}

void OnPickFamily(int id) {
  const int old = idFamily - ID_FAMILY_FIRST;
  PlaySoundEffect(PICK_SOUND);
  idFamily = id;
  nFamilyBase = (id - ID_FAMILY_FIRST) * SHADE_COUNT;
  nColour = idShade + nFamilyBase - (ID_SHADE_FIRST - 1);  // the same shade of the new family
  RedrawButton(FamilyButtons[old].hwnd);
  for (int s = 0; s < SHADE_COUNT; s++) RedrawButton(ShadeButtons[s].hwnd);
}

void OnPickShade(int id) {
  const int old = idShade - ID_SHADE_FIRST;
  PlaySoundEffect(PICK_SOUND);
  idShade = id;
  nColour = id + nFamilyBase - (ID_SHADE_FIRST - 1);
  RedrawButton(ShadeButtons[old].hwnd);
}

void DrawSwatchButton(const DRAWITEMSTRUCT *drawItem) {
  const int id = static_cast<int>(drawItem->CtlID);
  HBITMAP bitmap;
  int selectedId;
  if (id <= ID_FAMILY_LAST) {
    bitmap = hbmFamily[id - ID_FAMILY_FIRST];
    selectedId = idFamily;
  } else {
    bitmap = hbmShade[nFamilyBase + id - ID_SHADE_FIRST];
    selectedId = idShade;
  }
  // A button also looks selected while it holds the focus, which it does while pressed.
  const bool selected = id == selectedId || (drawItem->itemState & ODS_FOCUS) != 0;
  if (bitmap == nullptr) return;  // a missing bitmap leaves the button's area as it was
  const RECT &rc = drawItem->rcItem;
  HDC hdcMem = CreateCompatibleDC(drawItem->hDC);
  HGDIOBJ previous = SelectObject(hdcMem, bitmap);
  BitBlt(drawItem->hDC, rc.left, rc.top, rc.right, rc.bottom, hdcMem, 0, selected ? rc.bottom : 0,
         SRCCOPY);
  SelectObject(hdcMem, previous);
  DeleteDC(hdcMem);
}
