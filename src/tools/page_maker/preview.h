// The preview a parent looks at: every region in its own pastel colour, the lines black.
#pragma once
#include <filesystem>
#include <string>

#include "tools/page_maker/colouring_page.h"

namespace pagemaker {

// Why `file` must not take the preview: it names one of the six pages, a backup of one or
// the drawing itself. Empty when it may.
std::string PreviewPathProblem(const std::filesystem::path &file,
                               const std::filesystem::path &drawing);

// Writes a PNG of the page, put in place by renaming, so a link there is replaced, never
// written through; false with `why` set if it cannot be written.
bool WritePreview(const ColouringPage &page, const std::filesystem::path &file, std::string &why);

}  // namespace pagemaker
