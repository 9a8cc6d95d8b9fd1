#include "page/picker.h"

BUTTONDEF FamilyButtons[FAMILY_COUNT] = {
    {nullptr, 2000, 114, 12, 45, 45}, {nullptr, 2001, 165, 12, 45, 45},
    {nullptr, 2002, 216, 12, 45, 45}, {nullptr, 2003, 267, 12, 45, 45},
    {nullptr, 2004, 488, 12, 45, 45}, {nullptr, 2005, 539, 12, 45, 45},
    {nullptr, 2006, 590, 12, 45, 45}, {nullptr, 2007, 641, 12, 45, 45},
};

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

void CreateFamilyButtons(HWND) {}
void CreateShadeButtons(HWND) {}
void OnPickFamily(int) {}
void OnPickShade(int) {}
void DrawSwatchButton(const DRAWITEMSTRUCT *) {}
