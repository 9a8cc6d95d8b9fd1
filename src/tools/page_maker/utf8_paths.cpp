#include "tools/page_maker/utf8_paths.h"

namespace pagemaker {

// On Linux both are plain copies of the bytes; on Windows they convert to and from the wide
// names the system keeps, never through the ANSI code page.
std::filesystem::path PathFromUtf8(const std::string &text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8(const std::filesystem::path &path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace pagemaker
