#include <csetjmp>
#include <cstdio>
// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>

#include "tools/page_maker/decoders.h"

namespace pagemaker {

namespace {
// A progressive file may repeat its scans without end, each a pass over every pixel: past
// this many it is taken for an attack, as libjpeg-turbo's own tools advise.
constexpr int kMaxScans = 500;

struct Failure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void Fail(j_common_ptr cinfo) {
  auto *failure = reinterpret_cast<Failure *>(cinfo->err);
  cinfo->err->format_message(cinfo, failure->message);
  std::longjmp(failure->jump, 1);
}

void Quiet(j_common_ptr, int) {}  // warnings (damage it can read past) are not shown

void CountScans(j_common_ptr cinfo) {
  auto *d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->is_decompressor && d->input_scan_number > kMaxScans) {
    auto *failure = reinterpret_cast<Failure *>(cinfo->err);
    snprintf(failure->message, sizeof failure->message, "more than %d scans", kMaxScans);
    std::longjmp(failure->jump, 1);
  }
}

// Grey levels into `out`; the library's errors come back by longjmp, so every C++ object
// this changes after setjmp is the caller's (`row` too). False with `why` set.
bool Decompress(const std::vector<uint8_t> &bytes, GreyImage &out, std::vector<uint8_t> &row,
                std::string &why) {
  jpeg_decompress_struct cinfo{};
  Failure failure{};
  jpeg_progress_mgr progress{};
  cinfo.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = Fail;
  failure.manager.emit_message = Quiet;
  volatile bool headerRead = false;
  if (setjmp(failure.jump)) {
    why = std::string(headerRead ? "the picture is damaged ("
                                 : "it is not a picture that "
                                   "can be read (") +
          failure.message + ")";
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  progress.progress_monitor = CountScans;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  headerRead = true;
  if (!PictureSizeAllowed(cinfo.image_width, cinfo.image_height, why)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // CMYK (from print software, stored inverted as Adobe does) has no grey conversion in the
  // library: it comes out as CMYK and is turned into grey here.
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_GRAYSCALE;
  jpeg_start_decompress(&cinfo);
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, 255);
  row.resize(static_cast<size_t>(out.width) * cinfo.output_components);
  while (cinfo.output_scanline < cinfo.output_height) {
    uint8_t *grey = out.pixels.data() + static_cast<size_t>(cinfo.output_scanline) * out.width;
    JSAMPROW rows[1] = {cmyk ? row.data() : grey};
    jpeg_read_scanlines(&cinfo, rows, 1);
    if (!cmyk) continue;
    for (int x = 0; x < out.width; x++) {
      const uint8_t *p = &row[static_cast<size_t>(x) * 4];
      const int r = p[0] * p[3], g = p[1] * p[3], b = p[2] * p[3];
      grey[x] = static_cast<uint8_t>((r * 299 + g * 587 + b * 114) / 255000);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}
}  // namespace

std::optional<GreyImage> DecodeJpeg(const std::vector<uint8_t> &bytes, std::string &why) {
  GreyImage image;
  std::vector<uint8_t> row;
  if (!Decompress(bytes, image, row, why)) return std::nullopt;
  return image;
}

}  // namespace pagemaker
