// File names as the page maker's text holds them: UTF-8 on every system, so that a name
// outside the Windows code page ("Łucja", "小明") survives the command line, the file calls
// and the messages alike.
#pragma once
#include <filesystem>
#include <string>

namespace pagemaker {

std::filesystem::path PathFromUtf8(const std::string &text);
std::string Utf8(const std::filesystem::path &path);

}  // namespace pagemaker
