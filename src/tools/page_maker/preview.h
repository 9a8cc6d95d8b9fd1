// The preview a parent looks at: every region in its own pastel colour, the lines black.
#pragma once
#include <filesystem>
#include <string>

#include "tools/page_maker/colouring_page.h"

namespace pagemaker {

// Writes a PNG of the page; false with `why` set if it cannot be written.
bool WritePreview(const ColouringPage &page, const std::filesystem::path &file, std::string &why);

}  // namespace pagemaker
