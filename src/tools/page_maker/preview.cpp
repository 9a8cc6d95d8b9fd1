#include "tools/page_maker/preview.h"

#include "tools/page_maker/page_folder.h"
#include "tools/page_maker/utf8_paths.h"

#include <stb_image_write.h>

#include <cctype>
#include <cmath>
#include <fstream>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace pagemaker {

namespace {
// Region k's colour: hues a golden angle apart, so neighbours rarely look alike; light and
// soft, like the paint colours a child starts with.
void Pastel(int k, uint8_t rgb[3]) {
  const double hue = std::fmod(k * 0.618033988749895, 1.0) * 6;
  const int sector = static_cast<int>(hue);
  const double f = hue - sector;
  const double v = 1.0, s = 0.38;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  const double table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  for (int c = 0; c < 3; c++)
    rgb[c] = static_cast<uint8_t>(std::lround(table[sector % 6][c] * 255));
}

// A file made anew: where the preview goes may be a shared folder such as /tmp, so a link
// put there meanwhile is refused, not followed.
bool WriteNewFile(const std::filesystem::path &file, const std::string &bytes) {
#ifdef _WIN32
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
#else
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
  return close(fd) == 0 && at == bytes.size();
#endif
}

void AppendBytes(void *context, void *data, int size) {
  auto *out = static_cast<std::string *>(context);
  out->append(static_cast<const char *>(data), static_cast<size_t>(size));
}
}  // namespace

bool WritePreview(const ColouringPage &page, const std::filesystem::path &file, std::string &why) {
  const int w = page.lines.width, h = page.lines.height;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, 0);
  std::vector<uint8_t> colours(static_cast<size_t>(page.components.count + 1) * 3, 0);
  for (int k = 1; k <= page.components.count; k++) Pastel(k, &colours[k * 3]);
  for (int i = 0; i < w * h; i++)
    for (int c = 0; c < 3; c++) rgb[i * 3 + c] = colours[page.components.label[i] * 3 + c];
  // Encoded in memory and written with the standard library, so any file name works.
  std::string png;
  if (!stbi_write_png_to_func(AppendBytes, &png, w, h, 3, rgb.data(), w * 3)) {
    why = "the preview cannot be encoded";
    return false;
  }
  const std::filesystem::path temp = std::filesystem::path(file) += ".new";
  std::error_code ec;
  std::filesystem::remove(temp, ec);  // a link left there goes, its target stays
  const bool written = WriteNewFile(temp, png);
  if (written) std::filesystem::rename(temp, file, ec);
  if (!written || ec) {
    std::filesystem::remove(temp, ec);
    why = "the preview cannot be written to " + Utf8(file);
    return false;
  }
  return true;
}

std::string PreviewPathProblem(const std::filesystem::path &file,
                               const std::filesystem::path &drawing) {
  std::error_code ec;
  if (std::filesystem::equivalent(file, drawing, ec))
    return "the preview " + Utf8(file) + " would overwrite the drawing";
  // A page's name, or its backup's (NAME.TB3.bak, NAME.TB3.bak.N) or its temporary file's.
  std::string name = Utf8(file.filename());
  for (const std::string tail : {".new", ".bak"}) {
    const size_t at = name.rfind(tail);
    if (at == std::string::npos || at == 0) continue;
    const std::string after = name.substr(at + tail.size());
    if (after.empty() || (after.size() > 1 && after[0] == '.' &&
                          after.find_first_not_of("0123456789", 1) == std::string::npos))
      name.resize(at);
  }
  for (char &c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".TB3") == 0 && PageFileName(name))
    return "the preview " + Utf8(file) + " would overwrite a page or its backup: name a .png";
  return "";
}

}  // namespace pagemaker
