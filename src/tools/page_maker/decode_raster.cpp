#include "tools/page_maker/decoders.h"

namespace pagemaker {

std::optional<GreyImage> DecodeRaster(const std::vector<uint8_t> &bytes, std::string &why) {
#ifdef TB_PAGE_MAKER_LIBPNG
  if (bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P') return DecodePng(bytes, why);
  if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8) return DecodeJpeg(bytes, why);
#endif
  return DecodeStb(bytes, why);
}

}  // namespace pagemaker
