// Reading back printed sheets: a PDF rasterised without smoothing, so that one raster pixel
// is one device pixel when rendered at the printer's resolution; and what pdfinfo tells.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/surface.h"

namespace pdft {

// Page 1 of `pdfPath` at `dpi`, rendered by Ghostscript (which keeps images unsmoothed when
// they ask for it); an empty surface when the file cannot be read.
inline tbw::Surface Rasterise(const std::string &pdfPath, int dpi) {
  std::string cmd =
      "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=ppmraw -dTextAlphaBits=1 "
      "-dGraphicsAlphaBits=1 -dFirstPage=1 -dLastPage=1 -r" +
      std::to_string(dpi) + " -sOutputFile=- '" + pdfPath + "' 2>/dev/null";
  tbw::Surface s;
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) return s;
  // The header: magic, width, height and maximum, with comment lines between.
  int values[3] = {0, 0, 0}, got = 0;
  char word[64];
  if (fscanf(p, "%63s", word) == 1 && std::string(word) == "P6") {
    while (got < 3 && fscanf(p, "%63s", word) == 1) {
      if (word[0] == '#') {
        int c;
        while ((c = fgetc(p)) != '\n' && c != EOF) {
        }
        continue;
      }
      values[got++] = atoi(word);
    }
  }
  if (got == 3 && values[2] == 255 && fgetc(p) != EOF) {
    s.width = values[0];
    s.height = values[1];
    s.pixels.resize(size_t(s.width) * s.height);
    std::vector<unsigned char> row(size_t(s.width) * 3);
    for (int y = 0; y < s.height; ++y) {
      if (fread(row.data(), 1, row.size(), p) != row.size()) break;
      for (int x = 0; x < s.width; ++x)
        s.pixels[size_t(y) * s.width + x] =
            (uint32_t(row[3 * x]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x + 2];
    }
  }
  pclose(p);
  return s;
}

inline std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The value pdfinfo gives for `key` ("Pages", "Page size", "Title"...).
inline std::string Info(const std::string &pdfPath, const std::string &key) {
  std::string cmd = "pdfinfo '" + pdfPath + "' 2>/dev/null";
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) return {};
  char line[512];
  std::string value;
  while (fgets(line, sizeof line, p)) {
    std::string l = line;
    if (l.rfind(key + ":", 0) == 0) {
      value = l.substr(key.size() + 1);
      value.erase(0, value.find_first_not_of(' '));
      while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
    }
  }
  pclose(p);
  return value;
}

}  // namespace pdft
