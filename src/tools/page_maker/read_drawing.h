// Reads a drawing file into grey levels, whatever its format: PNG and JPEG everywhere, SVG and
// a PDF's first page where their libraries are built in.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "tools/page_maker/images.h"

namespace pagemaker {

// Empty, with `why` saying what went wrong in words for a parent, if the file cannot be read.
std::optional<GreyImage> ReadDrawing(const std::filesystem::path &file, std::string &why);

}  // namespace pagemaker
