// Names from the print service (UTF-8) as the layer's 8-bit text calls draw them.
#pragma once
#include <string>

namespace tbw::commdlg {

// `utf8` in the Windows Latin-1 code page; a character that page lacks, or a malformed
// sequence, becomes "?".
std::string Utf8ToAnsi(const std::string &utf8);

}  // namespace tbw::commdlg
