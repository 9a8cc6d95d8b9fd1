// The frame painter: the four strips of the decorative frame around the page.
#pragma once
#include "winapi.h"

// Frame geometry of the main screen.
#define FRAME_WIDTH 70          // the strips' thickness
#define FRAME_INNER_RIGHT 730   // first column of the right strip
#define FRAME_INNER_BOTTOM 530  // first row of the bottom strip

void DrawBorder(HDC hdc);
