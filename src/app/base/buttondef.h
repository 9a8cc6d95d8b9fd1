// The record of every child button: command buttons and colour picker buttons.
#pragma once
#include "winapi.h"

struct BUTTONDEF {
  HWND hwnd;  // null until created
  int id;
  int x;
  int y;
  int cx;
  int cy;
};
