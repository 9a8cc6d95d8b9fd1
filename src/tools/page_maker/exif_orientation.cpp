#include <libexif/exif-data.h>

#include "tools/page_maker/orientation.h"

namespace pagemaker {

int ExifOrientation(const std::vector<uint8_t> &bytes) {
  ExifData *data = exif_data_new_from_data(bytes.data(), static_cast<unsigned>(bytes.size()));
  if (!data) return 1;
  int orientation = 1;
  ExifEntry *entry = exif_data_get_entry(data, EXIF_TAG_ORIENTATION);
  if (entry && entry->format == EXIF_FORMAT_SHORT && entry->components == 1 && entry->size >= 2)
    orientation = exif_get_short(entry->data, exif_data_get_byte_order(data));
  exif_data_unref(data);
  return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

}  // namespace pagemaker
