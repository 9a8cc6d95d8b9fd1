// One decoder per family of formats, each over the whole file in memory. Vector drawings are
// drawn at twice the page's size (aspect kept), so that thin lines keep their detail.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/page_maker/images.h"

namespace pagemaker {

// PNG, JPEG, GIF (its first frame) and BMP: libpng and libjpeg-turbo where they are built in
// (TB_PAGE_MAKER_LIBPNG), stb for the rest and for all of them elsewhere.
std::optional<GreyImage> DecodeRaster(const std::vector<uint8_t> &bytes, std::string &why);
std::optional<GreyImage> DecodePng(const std::vector<uint8_t> &bytes, std::string &why);
std::optional<GreyImage> DecodeJpeg(const std::vector<uint8_t> &bytes, std::string &why);
std::optional<GreyImage> DecodeStb(const std::vector<uint8_t> &bytes, std::string &why);
// A TIFF's first page and a WebP's first frame.
std::optional<GreyImage> DecodeTiff(const std::vector<uint8_t> &bytes, std::string &why);
std::optional<GreyImage> DecodeWebp(const std::vector<uint8_t> &bytes, std::string &why);
// In this process, within the size caps of the drawing and of the pictures it embeds; the
// page maker runs them under the memory and time limits of vector_limits.h.
std::optional<GreyImage> DecodeSvg(const std::vector<uint8_t> &bytes, std::string &why);
std::optional<GreyImage> DecodePdf(const std::vector<uint8_t> &bytes, std::string &why);

// The gzip-compressed SVG (SVGZ) unpacked, up to `limit` bytes; false with `why` set when it
// is damaged or unpacks to more.
bool Gunzip(const std::vector<uint8_t> &packed, size_t limit, std::vector<uint8_t> &out,
            std::string &why);

// False, with `why` saying so and the largest size of that shape that is read, for a
// picture too large to read.
bool PictureSizeAllowed(long long width, long long height, std::string &why);

// Grey and alpha pairs laid on white paper, into `image`'s pixels.
void ComposeOnWhite(const uint8_t *greyAlpha, GreyImage &image);

// The size a vector drawing of `width` x `height` units is drawn at; false for a size that
// is not a finite positive one.
bool VectorRenderSize(double width, double height, int &outWidth, int &outHeight);

// Grey levels of cairo's premultiplied ARGB32 pixels, laid on white.
GreyImage GreyFromPremultiplied(const uint8_t *data, int width, int height, int stride);

}  // namespace pagemaker
