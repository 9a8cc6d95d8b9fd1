// Line drawings made at test time, and copies of them as a parent's phone or a tired scanner
// gives them: grey paper, light falling off across the sheet, blur, grain, JPEG; the sheet
// lying on a table; and the pictures that make no page: blank or faint sheets, photos.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>

#include "drawing_canvas.h"

// A house on a sheet of 1200 x 840: outside, wall, roof, door and two windows are six
// regions. The points of `kHousePoints` lie one in each, all within the drawing's bounds.
inline Canvas House() {
  Canvas c(1200, 840);
  c.Rect(300, 380, 900, 760, 5, 0);
  c.Line(300, 380, 600, 140, 5, 0);
  c.Line(600, 140, 900, 380, 5, 0);
  c.Rect(540, 560, 660, 760, 5, 0);
  c.Rect(360, 450, 470, 540, 5, 0);
  c.Rect(730, 450, 840, 540, 5, 0);
  return c;
}
inline const std::vector<std::pair<double, double>> kHousePoints = {
    {330, 200}, {400, 650}, {600, 300}, {600, 700}, {415, 495}, {785, 495}};

// How a copy was taken.
struct Light {
  uint8_t paper = 255;  // the paper's grey where the light is brightest
  double fade = 0;      // how much darker the far corner is, 0..1
  int blur = 0;         // a box blur of this radius, twice
  double grain = 0;     // normal noise, grey levels
  int jpeg = 0;         // saved as JPEG of this quality, else PNG
};

// The clean drawing as a camera sees it: printed ink reflects a little, the light falls off
// from the top left corner.
inline Canvas Photographed(const Canvas &clean, const Light &light, unsigned seed) {
  Canvas c(clean.W(), clean.H());
  const double diagonal = std::hypot(clean.W(), clean.H());
  c.Paint([&](int x, int y) {
    const double reflect = 0.12 + 0.88 * clean.At(x, y) / 255.0;
    const double lit = 1 - light.fade * std::hypot(x, y) / diagonal;
    return uint8_t(std::clamp(reflect * light.paper * lit, 0.0, 255.0));
  });
  for (int pass = 0; pass < 2 && light.blur; pass++) {
    const Canvas before = c;
    c.Paint([&](int x, int y) {
      int sum = 0, n = 0;
      for (int dy = -light.blur; dy <= light.blur; dy++)
        for (int dx = -light.blur; dx <= light.blur; dx++) {
          const int sx = std::clamp(x + dx, 0, c.W() - 1), sy = std::clamp(y + dy, 0, c.H() - 1);
          sum += before.At(sx, sy), n++;
        }
      return uint8_t(sum / n);
    });
  }
  if (light.grain) c.Noise(light.grain, seed);
  return c;
}

// The sheet lying on a darker table, `border` pixels of it showing all round, with grain.
inline Canvas OnTable(const Canvas &sheet, int border, uint8_t table) {
  Canvas c(sheet.W() + 2 * border, sheet.H() + 2 * border, table);
  c.Paint([&](int x, int y) {
    const int sx = x - border, sy = y - border;
    if (sx >= 0 && sy >= 0 && sx < sheet.W() && sy < sheet.H()) return sheet.At(sx, sy);
    return uint8_t(
        std::clamp(table + 12 * std::sin(y * 0.05 + 0.3 * std::sin(x * 0.01)), 0.0, 255.0));
  });
  return c;
}

inline std::string Save(const Canvas &c, const std::string &name, int jpeg = 0) {
  const std::string file = name + (jpeg ? ".jpg" : ".png");
  if (jpeg)
    c.WriteJpeg(file, jpeg);
  else
    c.WritePng(file);
  return file;
}

// A sheet with nothing drawn on it, photographed or scanned: grey, unevenly lit, grainy.
inline std::string BlankSheet() {
  Canvas c(1000, 700);
  return Save(Photographed(c, {200, 0.3, 0, 10, 0}, 3), "blank-sheet", 80);
}

// A faint pencil drawing rubbed out, scanned: only smudges a few levels darker than paper.
inline std::string FaintSheet() {
  Canvas c(1000, 700, 235);
  for (int i = 0; i < 6; i++) c.Ring(200 + 120 * i, 350, 80, 30, 229);
  c.Noise(6, 9);
  return Save(c, "faint-sheet", 85);
}

// A smooth photo: a sky's gradient, a round sun with soft edges, hills, grain.
inline std::string SmoothPhoto() {
  Canvas c(1200, 800);
  c.Paint([](int x, int y) {
    double v = 90 + 120.0 * (800 - y) / 800;
    const double sun = std::hypot(x - 850, y - 220);
    v += 60 * std::exp(-sun * sun / (2 * 90.0 * 90.0));
    const double hill = 520 + 60 * std::sin(x * 0.006) + 30 * std::sin(x * 0.017 + 1);
    if (y > hill) v = 70 + 40 * std::sin(x * 0.03) * std::sin(y * 0.05) + (y - hill) * 0.1;
    return uint8_t(std::clamp(v, 0.0, 255.0));
  });
  c.Noise(6, 4);
  return Save(c, "smooth-photo", 85);
}

// A silhouette: black shapes filling most of the sheet, no page a child can colour.
inline std::string Silhouette() {
  Canvas c(900, 600);
  c.Paint([](int x, int y) {
    const bool body = std::hypot((x - 450) / 1.6, y - 330) < 220;
    const bool head = std::hypot(x - 720, y - 170) < 110;
    return uint8_t(body || head ? 10 : 255);
  });
  c.Ring(450, 330, 40, 4, 255);
  c.Rect(20, 20, 880, 580, 4, 0);
  return Save(c, "silhouette");
}
