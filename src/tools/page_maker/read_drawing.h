// Reads a drawing file into grey levels, whatever its format: PNG and JPEG everywhere, SVG and
// a PDF's first page where their libraries are built in.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/page_maker/images.h"

namespace pagemaker {

// Empty, with `why` saying what went wrong in words for a parent, if the file cannot be read.
std::optional<GreyImage> ReadDrawing(const std::filesystem::path &file, std::string &why);

// The same from the file's bytes. SVG and PDF are drawn in a child process under limits, or
// `inThisProcess` (the fuzzer's way: it sees the code the drawing runs, and bounds the time).
std::optional<GreyImage> DecodeDrawing(const std::vector<uint8_t> &bytes, std::string &why,
                                       bool inThisProcess = false);

}  // namespace pagemaker
