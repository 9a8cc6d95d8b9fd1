#include "tools/page_maker/read_drawing.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tools/page_maker/decoders.h"
#include "tools/page_maker/orientation.h"

namespace pagemaker {

namespace {

constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

enum class Kind { Raster, Svg, Pdf, Unknown };

bool StartsWith(const std::vector<uint8_t> &bytes, const char *magic) {
  const size_t n = std::strlen(magic);
  return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

// By the file's first bytes, not its name: a renamed file still reads.
Kind KindOf(const std::vector<uint8_t> &bytes) {
  if (StartsWith(bytes, "\x89PNG") || StartsWith(bytes, "\xff\xd8\xff") ||
      StartsWith(bytes, "GIF8") || StartsWith(bytes, "BM"))
    return Kind::Raster;
  if (StartsWith(bytes, "%PDF")) return Kind::Pdf;
  // SVG is XML: look for its root element near the start, past any prolog and comments.
  const size_t n = std::min<size_t>(bytes.size(), 4096);
  const std::string head(bytes.begin(), bytes.begin() + static_cast<long>(n));
  if (head.find("<svg") != std::string::npos) return Kind::Svg;
  return Kind::Unknown;
}

}  // namespace

std::optional<GreyImage> ReadDrawing(const std::filesystem::path &file, std::string &why) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    why = "the file cannot be opened (" + ec.message() + ")";
    return std::nullopt;
  }
  if (size > kMaxFileBytes) {
    why = "the file is too large for a drawing";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    why = "the file cannot be read";
    return std::nullopt;
  }
  switch (KindOf(bytes)) {
    case Kind::Raster: {
      std::optional<GreyImage> image = DecodeRaster(bytes, why);
      if (image && StartsWith(bytes, "\xff\xd8\xff"))
        image = Upright(std::move(*image), ExifOrientation(bytes));
      return image;
    }
    case Kind::Svg:
#ifdef TB_PAGE_MAKER_SVG
      return DecodeSvg(bytes, why);
#else
      why = "SVG drawings cannot be read on this system; save it as PNG";
      return std::nullopt;
#endif
    case Kind::Pdf:
#ifdef TB_PAGE_MAKER_PDF
      return DecodePdf(bytes, why);
#else
      why = "PDF files cannot be read on this system; save the page as PNG";
      return std::nullopt;
#endif
    case Kind::Unknown:
      break;
  }
  why = "it is not a PNG, JPEG, SVG or PDF file";
  return std::nullopt;
}

}  // namespace pagemaker
