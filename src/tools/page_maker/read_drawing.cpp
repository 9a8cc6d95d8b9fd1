#include "tools/page_maker/read_drawing.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "tools/page_maker/decoders.h"
#include "tools/page_maker/orientation.h"
#ifndef _WIN32
#include "tools/page_maker/vector_limits.h"
#endif

namespace pagemaker {

namespace {

constexpr std::uintmax_t kMaxFileBytes = 256u << 20;
// More than any drawing's text: an SVGZ stops unpacking there.
constexpr size_t kMaxSvgBytes = 64u << 20;

enum class Kind { Raster, Tiff, Webp, Svg, Svgz, Pdf, Unknown };

bool StartsWith(const std::vector<uint8_t> &bytes, std::string_view magic, size_t at = 0) {
  return bytes.size() >= at + magic.size() &&
         std::memcmp(bytes.data() + at, magic.data(), magic.size()) == 0;
}

// By the file's first bytes, not its name: a renamed file still reads.
Kind KindOf(const std::vector<uint8_t> &bytes) {
  if (StartsWith(bytes, "\x89PNG") || StartsWith(bytes, "\xff\xd8\xff") ||
      StartsWith(bytes, "GIF8") || StartsWith(bytes, "BM"))
    return Kind::Raster;
  if (StartsWith(bytes, "II*") || StartsWith(bytes, std::string_view("MM\0*", 4)))
    return Kind::Tiff;
  if (StartsWith(bytes, "RIFF") && StartsWith(bytes, "WEBP", 8)) return Kind::Webp;
  if (StartsWith(bytes, "%PDF")) return Kind::Pdf;
  if (StartsWith(bytes, "\x1f\x8b")) return Kind::Svgz;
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
  return DecodeDrawing(bytes, why);
}

std::optional<GreyImage> DecodeDrawing(const std::vector<uint8_t> &bytes, std::string &why,
                                       bool inThisProcess) {
  static_cast<void>(inThisProcess);  // where there is no vector drawing
  const Kind kind = KindOf(bytes);
#ifdef TB_PAGE_MAKER_SVG
  if (kind == Kind::Svgz) {
    std::vector<uint8_t> svg;
    if (!Gunzip(bytes, kMaxSvgBytes, svg, why)) return std::nullopt;
    if (KindOf(svg) != Kind::Svg) {
      why = "it is packed with gzip, but not an SVGZ drawing";
      return std::nullopt;
    }
    return DecodeDrawing(svg, why, inThisProcess);
  }
#endif
  switch (kind) {
    case Kind::Raster: {
      std::optional<GreyImage> image = DecodeRaster(bytes, why);
      if (image && StartsWith(bytes, "\xff\xd8\xff"))
        image = Upright(std::move(*image), ExifOrientation(bytes));
      return image;
    }
#ifdef TB_PAGE_MAKER_TIFF
    case Kind::Tiff:
      return DecodeTiff(bytes, why);
    case Kind::Webp:
      return DecodeWebp(bytes, why);
#endif
    case Kind::Svg:
#ifdef TB_PAGE_MAKER_SVG
      return inThisProcess ? DecodeSvg(bytes, why)
                           : DrawWithinLimits(VectorKind::Svg, bytes, VectorLimits{}, why);
#else
      why = "SVG drawings cannot be read on this system; save it as PNG";
      return std::nullopt;
#endif
    case Kind::Pdf:
#ifdef TB_PAGE_MAKER_PDF
      return inThisProcess ? DecodePdf(bytes, why)
                           : DrawWithinLimits(VectorKind::Pdf, bytes, VectorLimits{}, why);
#else
      why = "PDF files cannot be read on this system; save the page as PNG";
      return std::nullopt;
#endif
    default:
      break;
  }
#ifdef TB_PAGE_MAKER_TIFF
  why = "it is not a PNG, JPEG, TIFF, WebP, SVG or PDF file";
#else
  why = "it is not a PNG or JPEG file";
#endif
  return std::nullopt;
}

}  // namespace pagemaker
