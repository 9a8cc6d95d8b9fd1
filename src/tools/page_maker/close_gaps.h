// Closing the small gaps in the lines, so that no region leaks into its neighbour.
#pragma once
#include "tools/page_maker/images.h"

namespace pagemaker {

// The lines with a seam drawn across every gap of up to three pixels. The regions are first
// found with the lines grown by a pixel all round (which closes the gaps), then grown back
// out to the lines themselves; where two of them meet in a gap, both sides of the meeting
// become line, two pixels across.
LineMask CloseGaps(const LineMask &lines);

}  // namespace pagemaker
