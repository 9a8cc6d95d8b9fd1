// The pictures the page maker works on: the drawing as read, and masks of the page's size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pagemaker {

// The page the program shows, 1:1.
inline constexpr int kPageWidth = 660;
inline constexpr int kPageHeight = 460;

// A drawing as grey levels, 0 black to 255 white, rows top-down, transparency already laid
// on white paper.
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  std::vector<std::string> notes;  // what a parent should know of how it was read
};

// One byte a pixel, rows top-down: 1 where there is line, 0 on paper.
struct LineMask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> line;
};

}  // namespace pagemaker
