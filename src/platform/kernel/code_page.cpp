#include "kernel/code_page.h"

#include <atomic>

namespace tbw {
namespace {
std::atomic<bool> gAscii{false};
}

void SetAsciiCodePage(bool on) { gAscii.store(on); }

std::string InCodePage(const std::string &name) {
  if (!gAscii.load()) return name;
  std::string out;
  for (size_t i = 0; i < name.size(); i++) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x80) {
      out += name[i];
    } else if ((c & 0xC0) != 0x80) {
      out += '?';  // the first byte of a letter; its continuation bytes are dropped
    }
  }
  return out;
}

}  // namespace tbw
