// The code page of the old "A" calls. Names here are UTF-8 and pass through unchanged, as on a
// system whose code page holds every letter. For tests, a code page without the letters
// outside ASCII can be put in force: a name the system hands back then has each such letter
// replaced by '?', as Windows does, while the names the program hands in still work.
#pragma once
#include <string>

namespace tbw {

void SetAsciiCodePage(bool on);
// `name` as an "A" call hands it back under the code page in force.
std::string InCodePage(const std::string &name);

}  // namespace tbw
