// The page maker's readers on any file: PNG, JPEG, GIF, BMP, TIFF, WebP, SVG, SVGZ and PDF,
// chosen by the file's first bytes as for a parent's drawing. SVG and PDF are drawn in this
// process (the program draws them in a child under limits), so that coverage sees them and
// libFuzzer's own time and memory limits hold. Whatever is read must be a whole picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/page_maker/read_drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string why;
  const std::optional<pagemaker::GreyImage> image =
      pagemaker::DecodeDrawing(std::vector<uint8_t>(data, data + size), why, true);
  if (!image) {
    if (why.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (image->width < 1 || image->height < 1 ||
      image->pixels.size() != static_cast<size_t>(image->width) * image->height)
    std::abort();
  return 0;
}
