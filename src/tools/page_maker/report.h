// What the page maker tells a parent about the regions of a page.
#pragma once
#include <ostream>

#include "tools/page_maker/colouring_page.h"
#include "tools/page_maker/judge_page.h"

namespace pagemaker {

// The regions found, the share of line, and the regions at the picture's edge.
void ReportRegions(const ColouringPage &page, const PageMeasures &measures, std::ostream &out);

}  // namespace pagemaker
