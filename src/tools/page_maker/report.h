// What the page maker tells a parent about the regions of a page.
#pragma once
#include <ostream>

#include "tools/page_maker/colouring_page.h"

namespace pagemaker {

void ReportRegions(const ColouringPage &page, std::ostream &out);

// Why a page with `count` regions is refused, in a parent's words.
std::string RefusalReason(int count);

}  // namespace pagemaker
