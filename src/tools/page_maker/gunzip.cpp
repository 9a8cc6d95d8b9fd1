#include <zlib.h>

#include "tools/page_maker/decoders.h"

namespace pagemaker {

bool Gunzip(const std::vector<uint8_t> &packed, size_t limit, std::vector<uint8_t> &out,
            std::string &why) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) {  // 16: a gzip header, not zlib's
    why = "the SVGZ drawing cannot be unpacked";
    return false;
  }
  z.next_in = const_cast<Bytef *>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  out.clear();
  int status = Z_OK;
  uint8_t chunk[1 << 16];
  while (status == Z_OK) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
    // Packed a thousand to one, a small file could fill the memory: it stops at the limit.
    if (out.size() > limit) {
      inflateEnd(&z);
      why = "the SVGZ drawing unpacks to more than a drawing may be";
      return false;
    }
    if (status == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) {
    why = "the SVGZ drawing is damaged";
    return false;
  }
  return true;
}

}  // namespace pagemaker
