// Drawings made at test time: a grey canvas to draw lines, rings and noise on, written as PNG
// or JPEG.
#pragma once
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

class Canvas {
 public:
  Canvas(int w, int h, uint8_t paper = 255) : w_(w), h_(h), px_(size_t(w) * h, paper) {}
  int W() const { return w_; }
  int H() const { return h_; }
  uint8_t At(int x, int y) const { return px_[size_t(y) * w_ + x]; }
  void Set(int x, int y, uint8_t v) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[size_t(y) * w_ + x] = v;
  }

  // A straight line `width` pixels across, between two points.
  void Line(double x0, double y0, double x1, double y1, double width, uint8_t v) {
    const double r = width / 2, dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = int(std::min(y0, y1) - r - 1); y <= int(std::max(y0, y1) + r + 1); y++)
      for (int x = int(std::min(x0, x1) - r - 1); x <= int(std::max(x0, x1) + r + 1); x++) {
        const double px = x + 0.5, py = y + 0.5;
        const double t = len2 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0, 1.0) : 0;
        if (std::hypot(px - x0 - t * dx, py - y0 - t * dy) <= r) Set(x, y, v);
      }
  }
  void Rect(double x0, double y0, double x1, double y1, double width, uint8_t v) {
    Line(x0, y0, x1, y0, width, v);
    Line(x1, y0, x1, y1, width, v);
    Line(x1, y1, x0, y1, width, v);
    Line(x0, y1, x0, y0, width, v);
  }
  // A circle's outline `width` pixels across.
  void Ring(double cx, double cy, double r, double width, uint8_t v) {
    for (int y = int(cy - r - width); y <= int(cy + r + width); y++)
      for (int x = int(cx - r - width); x <= int(cx + r + width); x++)
        if (std::fabs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - r) <= width / 2) Set(x, y, v);
  }
  // Paper back over the columns [x0, x1) and rows [y0, y1): a gap in a line.
  void Erase(int x0, int y0, int x1, int y1, uint8_t paper = 255) {
    for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++) Set(x, y, paper);
  }
  // Every pixel moved by normal noise of `sigma` grey levels, the same for every run.
  void Noise(double sigma, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, sigma);
    for (uint8_t &p : px_) p = uint8_t(std::clamp(p + noise(random), 0.0, 255.0));
  }
  // `count` dark dots a pixel or two across, scattered as dust on a scan.
  void Dust(int count, uint8_t v, unsigned seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < count; i++) {
      const int x = int(random() % w_), y = int(random() % h_);
      Set(x, y, v);
      if (i % 2) Set(x + 1, y, v);
    }
  }
  template <class F>
  void Paint(F f) {
    for (int y = 0; y < h_; y++)
      for (int x = 0; x < w_; x++) Set(x, y, f(x, y));
  }

  bool WritePng(const std::string &file) const {
    return stbi_write_png(file.c_str(), w_, h_, 1, px_.data(), w_) != 0;
  }
  bool WriteJpeg(const std::string &file, int quality = 90) const {
    return stbi_write_jpg(file.c_str(), w_, h_, 1, px_.data(), quality) != 0;
  }

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
};
