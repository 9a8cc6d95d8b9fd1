// Writes 0x00RRGGBB pixels as a PNG file (uncompressed deflate: no library needed).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tbh {

bool WritePng(const std::string &path, int width, int height, const std::vector<uint32_t> &rgb);

}  // namespace tbh
