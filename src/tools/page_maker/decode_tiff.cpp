#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "tools/page_maker/decoders.h"

namespace pagemaker {

namespace {
// The file in memory as libtiff's client I/O.
struct Source {
  const std::vector<uint8_t> *bytes;
  toff_t at = 0;
  std::string error;
};

tmsize_t Read(thandle_t h, void *buffer, tmsize_t size) {
  auto *s = static_cast<Source *>(h);
  if (size < 0 || s->at >= s->bytes->size()) return 0;
  const size_t n = std::min<size_t>(static_cast<size_t>(size), s->bytes->size() - s->at);
  std::memcpy(buffer, s->bytes->data() + s->at, n);
  s->at += n;
  return static_cast<tmsize_t>(n);
}
tmsize_t Write(thandle_t, void *, tmsize_t) { return -1; }
toff_t Seek(thandle_t h, toff_t offset, int whence) {
  auto *s = static_cast<Source *>(h);
  const toff_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? s->bytes->size() : 0;
  s->at = base + offset;
  return s->at;
}
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t h) { return static_cast<Source *>(h)->bytes->size(); }

int OnError(TIFF *, void *data, const char *, const char *format, va_list args) {
  auto *s = static_cast<Source *>(data);
  if (s->error.empty()) {
    char text[256];
    vsnprintf(text, sizeof text, format, args);
    s->error = text;
  }
  return 1;
}
int OnWarning(TIFF *, void *, const char *, const char *, va_list) { return 1; }

// No single buffer past what the largest picture read needs.
constexpr tmsize_t kMaxAllocation = 512 << 20;
}  // namespace

std::optional<GreyImage> DecodeTiff(const std::vector<uint8_t> &bytes, std::string &why) {
  Source source{&bytes, 0, {}};
  TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &source);
  TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &source);
  TIFF *tif = TIFFClientOpenExt("drawing", "rm", &source, Read, Write, Seek, Close, Size, nullptr,
                                nullptr, options);
  TIFFOpenOptionsFree(options);
  if (!tif) {
    why = "it is not a picture that can be read (" + source.error + ")";
    return std::nullopt;
  }
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  std::optional<GreyImage> image;
  char message[1024] = "";
  if (!PictureSizeAllowed(w, h, why)) {
  } else if (!TIFFRGBAImageOK(tif, message)) {
    why = std::string("the picture cannot be read (") + message + ")";
  } else {
    // Every kind of TIFF (1-bit fax, grey, colour, palette, tiles or strips) as RGBA rows.
    std::vector<uint32_t> rgba(static_cast<size_t>(w) * h);
    if (TIFFReadRGBAImageOriented(tif, w, h, rgba.data(), ORIENTATION_TOPLEFT, 0)) {
      image = GreyImage{static_cast<int>(w),
                        static_cast<int>(h),
                        std::vector<uint8_t>(static_cast<size_t>(w) * h),
                        {}};
      std::vector<uint8_t> greyAlpha(static_cast<size_t>(w) * h * 2);
      for (size_t i = 0; i < rgba.size(); i++) {
        const uint32_t p = rgba[i];
        greyAlpha[2 * i] = static_cast<uint8_t>(
            (TIFFGetR(p) * 299 + TIFFGetG(p) * 587 + TIFFGetB(p) * 114 + 500) / 1000);
        greyAlpha[2 * i + 1] = static_cast<uint8_t>(TIFFGetA(p));
      }
      ComposeOnWhite(greyAlpha.data(), *image);
      if (TIFFReadDirectory(tif))
        image->notes.push_back("the TIFF has more pages: its first was used");
    } else {
      why = "the picture is damaged (" + source.error + ")";
    }
  }
  TIFFClose(tif);
  return image;
}

}  // namespace pagemaker
