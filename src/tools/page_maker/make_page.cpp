#include "tools/page_maker/make_page.h"

#include "tools/page_maker/fit_page.h"
#include "tools/page_maker/read_drawing.h"

namespace pagemaker {

std::optional<ColouringPage> PageFromDrawing(const std::filesystem::path &drawing, int &threshold,
                                             std::string &why) {
  std::optional<GreyImage> image = ReadDrawing(drawing, why);
  if (!image) return std::nullopt;
  const LineSplit split = SplitLineFromPaper(*image, threshold);
  threshold = split.level;
  FittedPage fitted = FitToPage(*image, split);
  ColouringPage page = MakeColouringPage(std::move(fitted.lines));
  page.placement = fitted.placement;
  page.contrast = split.contrast;
  page.notes = std::move(image->notes);
  return page;
}

}  // namespace pagemaker
