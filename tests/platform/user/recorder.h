// A window class whose procedure records every message it gets, for the tests of the layer.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "winapi.h"

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};

// Messages seen by windows of the "Rec" class, in order.
std::vector<Seen> &Log();
// Only the messages in `wanted`, as numbers, in order.
std::vector<UINT> Filtered(std::initializer_list<UINT> wanted, HWND hwnd = nullptr);
// Extra handling for a message (return true to answer with *result instead of the default).
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT *)>;
void OnMessage(Handler h);

// Resets the layer and registers the class. Every test starts with this.
void Fresh();
HWND MakeTop(int x = 0, int y = 0, int cx = 800, int cy = 600, bool show = true,
             DWORD style = WS_POPUP);
HWND MakeChild(HWND parent, int id, int x, int y, int cx, int cy, DWORD style = 0);
HWND MakeButton(HWND parent, int id, int x, int y, int cx, int cy);

// Fills the client area with `color` on every WM_PAINT (0x00RRGGBB), for painting tests.
void PaintWith(HWND hwnd, uint32_t rgb);
