// One decoder per family of formats, each over the whole file in memory. Vector drawings are
// drawn at twice the page's size (aspect kept), so that thin lines keep their detail.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/page_maker/images.h"

namespace pagemaker {

std::optional<GreyImage> DecodeRaster(const std::vector<uint8_t> &bytes, std::string &why);
std::optional<GreyImage> DecodeSvg(const std::vector<uint8_t> &bytes, std::string &why);
std::optional<GreyImage> DecodePdf(const std::vector<uint8_t> &bytes, std::string &why);

// The size a vector drawing of `width` x `height` units is drawn at.
void VectorRenderSize(double width, double height, int &outWidth, int &outHeight);

// Grey levels of cairo's premultiplied ARGB32 pixels, laid on white.
GreyImage GreyFromPremultiplied(const uint8_t *data, int width, int height, int stride);

}  // namespace pagemaker
