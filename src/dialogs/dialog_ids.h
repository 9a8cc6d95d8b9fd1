// Control ids of the four dialogs. IDOK (1) is each dialog's one button and Enter; IDCANCEL
// (2) is Esc.
#pragma once

// Info
#define IDC_ABOUT 110
#define IDC_PRINTOPTIONS 111

// Printing options: one radio button per printing method, in the methods' order.
#define IDC_LAYOUT_DEFAULT 112
#define IDC_LAYOUT_ALTERNATE1 113
#define IDC_LAYOUT_ALTERNATE2 114

// About
#define IDC_ABOUT_ICON 2500
#define ABOUT_ICON_PIXELS 32  // the picture in the control's 16 x 16 table units
#define IDC_ABOUT_TITLE 2501
#define IDC_ABOUT_VERSION 2502
#define IDC_ABOUT_ART 2503
#define IDC_ABOUT_HOWTO1 2506
#define IDC_ABOUT_HOWTO2 2507
#define IDC_ABOUT_FORKIDS 2508
#define IDC_ABOUT_MAKERS 2509
#define IDC_ABOUT_SAVED 2510
