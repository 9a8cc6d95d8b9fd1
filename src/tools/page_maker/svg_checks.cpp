#include "tools/page_maker/svg_checks.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/page_maker/decoders.h"

namespace pagemaker {

namespace {
bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A name from the file as a terminal may show it: printable ASCII only, and short.
std::string Shown(const std::string &text) {
  std::string shown;
  for (char c : text) {
    if (shown.size() >= 60) return shown + "...";
    shown += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  return shown;
}

// A reference inside the drawing itself, or data carried in it.
bool Internal(const std::string &value) {
  return value.empty() || value[0] == '#' || value.compare(0, 5, "data:") == 0;
}

// The quoted value after `at` (past spaces, an equals sign and a quote), or empty.
std::string QuotedAfter(const std::string &s, size_t at, bool needEquals) {
  while (at < s.size() && Space(s[at])) at++;
  if (needEquals) {
    if (at >= s.size() || s[at] != '=') return "";
    at++;
    while (at < s.size() && Space(s[at])) at++;
  }
  if (at >= s.size() || (s[at] != '"' && s[at] != '\'')) return "";
  const size_t end = s.find(s[at], at + 1);
  return end == std::string::npos ? "" : s.substr(at + 1, end - at - 1);
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}
}  // namespace

std::string FirstExternalReference(const std::string &svg) {
  size_t best = std::string::npos;
  std::string found;
  auto consider = [&](size_t at, const std::string &value) {
    if (!Internal(value) && at < best) {
      best = at;
      found = value;
    }
  };
  // href="..." and xlink:href="..." of images, uses, XInclude and the rest; a link (<a>) is
  // only followed by a viewer, never drawn.
  for (size_t at = svg.find("href"); at != std::string::npos; at = svg.find("href", at + 1)) {
    const size_t open = svg.rfind('<', at);
    if (open == std::string::npos) continue;
    size_t tagEnd = open + 1;
    while (tagEnd < at && !Space(svg[tagEnd])) tagEnd++;
    const std::string tag = svg.substr(open + 1, tagEnd - open - 1);
    if (tag == "a" || (tag.size() > 2 && tag.compare(tag.size() - 2, 2, ":a") == 0)) continue;
    const std::string value = QuotedAfter(svg, at + 4, true);
    if (!value.empty()) consider(at, value);
  }
  // An external entity: <!ENTITY name SYSTEM "file">.
  for (size_t at = svg.find("<!ENTITY"); at != std::string::npos;
       at = svg.find("<!ENTITY", at + 1)) {
    const size_t end = svg.find('>', at), system = svg.find("SYSTEM", at);
    if (system < end) consider(at, QuotedAfter(svg, system + 6, false));
  }
  // url(...) in styles and @import of style sheets.
  for (size_t at = svg.find("url("); at != std::string::npos; at = svg.find("url(", at + 1)) {
    size_t from = at + 4;
    while (from < svg.size() && (Space(svg[from]) || svg[from] == '"' || svg[from] == '\'')) from++;
    size_t to = from;
    while (to < svg.size() && svg[to] != ')' && svg[to] != '"' && svg[to] != '\'' &&
           !Space(svg[to]))
      to++;
    consider(at, svg.substr(from, to - from));
  }
  for (size_t at = svg.find("@import"); at != std::string::npos; at = svg.find("@import", at + 1))
    consider(at, QuotedAfter(svg, at + 7, false));
  return best == std::string::npos ? "" : Shown(found);
}

bool EmbeddedPicturesAllowed(const std::string &svg, std::string &why) {
  const std::string marker = ";base64,";
  for (size_t at = svg.find(marker); at != std::string::npos; at = svg.find(marker, at + 1)) {
    // Enough of the picture for its header: stb reads only that to give the size.
    std::vector<uint8_t> head;
    uint32_t bits = 0;
    int count = 0;
    for (size_t i = at + marker.size(); i < svg.size() && head.size() < (64u << 10); i++) {
      const char c = svg[i];
      if (Space(c)) continue;
      const int v = Base64Value(c);
      if (v < 0) break;
      bits = bits << 6 | static_cast<uint32_t>(v);
      if (++count == 4) {
        head.push_back(static_cast<uint8_t>(bits >> 16));
        head.push_back(static_cast<uint8_t>(bits >> 8));
        head.push_back(static_cast<uint8_t>(bits));
        bits = 0;
        count = 0;
      }
    }
    int w = 0, h = 0, channels = 0;
    if (head.size() >= 24 && head[0] == 0x89 && head[1] == 'P' && head[12] == 'I') {
      // A PNG's own header: stb gives no size for one it would not decode itself.
      auto at = [&](size_t i) {
        return int(std::min<uint32_t>(
            uint32_t(head[i]) << 24 | head[i + 1] << 16 | head[i + 2] << 8 | head[i + 3],
            1u << 30));
      };
      w = at(16);
      h = at(20);
    } else if (!stbi_info_from_memory(head.data(), static_cast<int>(head.size()), &w, &h,
                                      &channels)) {
      continue;  // not one it knows: the memory limit still holds
    }
    if (!PictureSizeAllowed(w, h, why)) {
      why = "a picture embedded in it is too large (" + std::to_string(w) + " x " +
            std::to_string(h) + " pixels)";
      return false;
    }
  }
  return true;
}

}  // namespace pagemaker
