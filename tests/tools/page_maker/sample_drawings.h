// The drawings the tests turn into pages, each written into the current folder under the
// name it returns.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include <stb_image.h>

#include "common/byte_files.h"
#include "drawing_canvas.h"

// A circle with a horizontal diameter, on a page-sized sheet and as tall as the page inside
// its margins (so the page's pixels are the drawing's): three regions (above, below,
// outside), the circle's top cut by a gap `gap` pixels wide. A closed 6 x 6 box in a corner
// is too small to colour.
inline std::string CircleWithGap(int gap) {
  Canvas c(660, 460);
  c.Ring(330, 230, 218, 3, 0);
  c.Line(112, 230, 548, 230, 3, 0);
  c.Erase(330, 0, 330 + gap, 230);
  c.Rect(600, 400, 605, 405, 1, 0);
  const std::string name = "circle-gap-" + std::to_string(gap) + ".png";
  c.WritePng(name);
  return name;
}

// Lines one pixel wide on a sheet twice the page's size: a frame cut into nine cells, the
// first cut again by a diagonal. Eleven regions with the outside.
inline std::string ThinLines() {
  Canvas c(1320, 920);
  c.Rect(100.5, 100.5, 1220.5, 820.5, 1, 0);
  for (double x : {473.5, 846.5}) c.Line(x, 100.5, x, 820.5, 1, 0);
  for (double y : {340.5, 580.5}) c.Line(100.5, y, 1220.5, y, 1, 0);
  c.Line(100.5, 100.5, 473.5, 340.5, 1, 0);
  c.WritePng("thin-lines.png");
  return "thin-lines.png";
}

// A house drawn in soft pencil on grey paper and scanned: faint, noisy lines with a break in
// the roof, dust, saved as JPEG. Five regions: outside, wall, roof, door, window.
inline std::string PencilScan() {
  Canvas c(1000, 700, 225);
  const uint8_t pencil = 140;
  c.Rect(300, 300, 700, 600, 3, pencil);
  c.Line(300, 300, 500, 150, 3, pencil);
  c.Line(500, 150, 700, 300, 3, pencil);
  c.Rect(450, 450, 550, 600, 3, pencil);
  c.Rect(350, 360, 420, 420, 3, pencil);
  c.Erase(398, 0, 400, 280, 225);  // the pencil skipped
  c.Dust(300, 60, 7);
  c.Noise(14, 11);
  c.WriteJpeg("pencil-scan.jpg");
  return "pencil-scan.jpg";
}

// An SVG drawing 400 x 300 with a transparent background: a frame, two circles, the right one
// halved by a hairline. Five regions.
inline std::string SvgDrawing() {
  const char *svg =
      "<?xml version=\"1.0\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\" "
      "viewBox=\"0 0 400 300\">\n"
      "  <rect x=\"10\" y=\"10\" width=\"380\" height=\"280\" fill=\"none\" stroke=\"black\" "
      "stroke-width=\"4\"/>\n"
      "  <circle cx=\"120\" cy=\"150\" r=\"70\" fill=\"none\" stroke=\"#222\" "
      "stroke-width=\"3\"/>\n"
      "  <circle cx=\"280\" cy=\"150\" r=\"70\" fill=\"none\" stroke=\"#222\" "
      "stroke-width=\"3\"/>\n"
      "  <line x1=\"280\" y1=\"80\" x2=\"280\" y2=\"220\" stroke=\"black\" "
      "stroke-width=\"1\"/>\n"
      "</svg>\n";
  FILE *f = fopen("drawing.svg", "w");
  fputs(svg, f);
  fclose(f);
  return "drawing.svg";
}

// A PDF file of `objects` (numbered from 1, the first the catalogue) and their table.
inline std::string PdfFile(const std::vector<std::string> &objects) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); i++) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t at : offsets) {
    char entry[24];
    snprintf(entry, sizeof entry, "%010zu 00000 n \n", at);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\n";
  return pdf + "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

// A PDF of two pages, 300 x 200 points: the first a frame halved by a line (three regions),
// the second a frame alone.
inline std::string TwoPagePdf() {
  const std::string first = "3 w 20 20 260 160 re S 150 20 m 150 180 l S";
  const std::string second = "3 w 20 20 260 160 re S";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 5 0 R >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 6 0 R >>",
      "<< /Length " + std::to_string(first.size()) + " >>\nstream\n" + first + "\nendstream",
      "<< /Length " + std::to_string(second.size()) + " >>\nstream\n" + second + "\nendstream",
  };
  const std::string pdf = PdfFile(objects);
  FILE *f = fopen("two-pages.pdf", "wb");
  fwrite(pdf.data(), 1, pdf.size(), f);
  fclose(f);
  return "two-pages.pdf";
}

// Something like a photograph: soft shapes everywhere and grain.
inline std::string PhotoLike() {
  Canvas c(640, 480);
  c.Paint([](int x, int y) {
    const double v = 128 + 70 * std::sin(x * 0.35 + 2 * std::sin(y * 0.11)) *
                               std::sin(y * 0.3 + 2 * std::sin(x * 0.07));
    return uint8_t(std::clamp(v, 0.0, 255.0));
  });
  c.Noise(20, 5);
  c.WriteJpeg("photo.jpg");
  return "photo.jpg";
}

// A narrow sheet (the page puts margins beside it) with the ground's line drawn from edge to
// edge and a sun in the sky: sky, ground and sun are three regions.
inline std::string GroundToTheEdges() {
  Canvas c(500, 460);
  c.Line(0, 300, 500, 300, 3, 0);
  c.Ring(250, 130, 60, 3, 0);
  c.WritePng("ground.png");
  return "ground.png";
}

// The ground drawing as a camera held turned stores it: the pixels turned (a half turn for
// EXIF orientation 3, a quarter counter-clockwise for 6, clockwise for 8) and the turn that
// shows it upright written in the JPEG's EXIF data.
inline std::string TurnedPhoto(int orientation) {
  GroundToTheEdges();
  int w = 0, h = 0, n = 0;
  stbi_uc *u = stbi_load("ground.png", &w, &h, &n, 1);
  const bool quarter = orientation != 3;
  Canvas c(quarter ? h : w, quarter ? w : h);
  for (int y = 0; y < c.H(); y++)
    for (int x = 0; x < c.W(); x++) {
      const int ux = orientation == 3 ? w - 1 - x : orientation == 6 ? w - 1 - y : y;
      const int uy = orientation == 3 ? h - 1 - y : orientation == 6 ? x : h - 1 - x;
      c.Set(x, y, u[uy * w + ux]);
    }
  stbi_image_free(u);
  c.WriteJpeg("turned.jpg");
  Bytes jpeg = ReadBytes("turned.jpg");
  // APP1: "Exif", a little-endian TIFF header and one entry, orientation (0x0112, a SHORT).
  Bytes app1 = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0};
  const uint8_t tiff[] = {'I',  'I',  42, 0, 8, 0, 0, 0,  // header
                          1,    0,                        // one entry
                          0x12, 0x01, 3,  0, 1, 0, 0, 0, uint8_t(orientation),
                          0,    0,    0,       // orientation
                          0,    0,    0,  0};  // no next
  app1.insert(app1.end(), std::begin(tiff), std::end(tiff));
  jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
  const std::string name = "turned-" + std::to_string(orientation) + ".jpg";
  WriteBytes(name, jpeg);
  return name;
}
