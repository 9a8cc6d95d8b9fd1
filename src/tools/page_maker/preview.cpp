#include "tools/page_maker/preview.h"

#include "tools/page_maker/utf8_paths.h"

#include <stb_image_write.h>

#include <cmath>
#include <fstream>

namespace pagemaker {

namespace {
// Region k's colour: hues a golden angle apart, so neighbours rarely look alike; light and
// soft, like the paint colours a child starts with.
void Pastel(int k, uint8_t rgb[3]) {
  const double hue = std::fmod(k * 0.618033988749895, 1.0) * 6;
  const int sector = static_cast<int>(hue);
  const double f = hue - sector;
  const double v = 1.0, s = 0.38;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  const double table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  for (int c = 0; c < 3; c++)
    rgb[c] = static_cast<uint8_t>(std::lround(table[sector % 6][c] * 255));
}

void AppendBytes(void *context, void *data, int size) {
  auto *out = static_cast<std::string *>(context);
  out->append(static_cast<const char *>(data), static_cast<size_t>(size));
}
}  // namespace

bool WritePreview(const ColouringPage &page, const std::filesystem::path &file, std::string &why) {
  const int w = page.lines.width, h = page.lines.height;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, 0);
  std::vector<uint8_t> colours(static_cast<size_t>(page.components.count + 1) * 3, 0);
  for (int k = 1; k <= page.components.count; k++) Pastel(k, &colours[k * 3]);
  for (int i = 0; i < w * h; i++)
    for (int c = 0; c < 3; c++) rgb[i * 3 + c] = colours[page.components.label[i] * 3 + c];
  // Encoded in memory and written with the standard library, so any file name works.
  std::string png;
  if (!stbi_write_png_to_func(AppendBytes, &png, w, h, 3, rgb.data(), w * 3)) {
    why = "the preview cannot be encoded";
    return false;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  out.close();
  if (!out) {
    why = "the preview cannot be written to " + Utf8(file);
    return false;
  }
  return true;
}

}  // namespace pagemaker
