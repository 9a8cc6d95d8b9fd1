#include "tools/page_maker/make_page.h"

#include "tools/page_maker/fit_page.h"
#include "tools/page_maker/read_drawing.h"

namespace pagemaker {

std::optional<ColouringPage> PageFromDrawing(const std::filesystem::path &drawing, int &threshold,
                                             std::string &why) {
  std::optional<GreyImage> image = ReadDrawing(drawing, why);
  if (!image) return std::nullopt;
  if (threshold <= 0) threshold = OtsuThreshold(*image);
  ColouringPage page = MakeColouringPage(FitToPage(*image, threshold));
  page.notes = std::move(image->notes);
  return page;
}

}  // namespace pagemaker
