// What an SVG drawing's text says before it is drawn: the other files it refers to (never
// read: the drawing comes from memory with no base address) and the pictures it embeds.
#pragma once
#include <string>

namespace pagemaker {

// The first file or address the drawing refers to outside itself, shown safely; empty when
// it refers to none.
std::string FirstExternalReference(const std::string &svg);

// False with `why` set when a picture embedded as base64 data is larger than a picture read
// on its own may be.
bool EmbeddedPicturesAllowed(const std::string &svg, std::string &why);

}  // namespace pagemaker
