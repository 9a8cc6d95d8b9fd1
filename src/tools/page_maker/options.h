// The command line of tintabel3-page.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace pagemaker {

struct Options {
  std::string drawing;
  std::string page;     // --as: empty for a preview and report only
  std::string folder;   // --into: empty for the child's pages folder
  std::string preview;  // --preview
  int threshold = 0;    // --threshold 1..255; 0 chooses it from the picture
  bool help = false;
};

extern const char *const kUsage;

// Empty, with `why` set, for a command that makes no sense.
std::optional<Options> ParseOptions(const std::vector<std::string> &args, std::string &why);

}  // namespace pagemaker
