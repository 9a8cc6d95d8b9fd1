#include "tools/page_maker/options.h"

namespace pagemaker {

const char *const kUsage =
    "usage: tintabel3-page DRAWING [--as PAGE] [--into FOLDER] [--preview FILE.png]"
    " [--threshold N]\n"
#ifdef _WIN32
    "  Turns a line drawing (PNG or JPEG) into a Tintabel 3 colouring page, or refuses one a\n"
    "  child cannot colour (a blank sheet, a photo) and says why.\n"
#else
    "  Turns a line drawing (PNG, JPEG, TIFF, WebP, GIF, BMP, SVG, SVGZ or PDF) into a\n"
    "  Tintabel 3 colouring page, or refuses one a child cannot colour (a blank sheet, a\n"
    "  photo) and says why.\n"
#endif
    "  --as PAGE        replace that page: BAT, BUSHBABY, KIWI, SNAIL, WALRUS or BUY_ME3\n"
    "                   (the old one is kept as PAGE.TB3.bak); without it nothing is\n"
    "                   replaced, and never while Tintabel 3 runs\n"
#ifdef _WIN32
    "  --into FOLDER    the pages folder (default: the child's own, or the folder of a\n"
    "                   portable copy when the page maker is beside its pages)\n"
#else
    "  --into FOLDER    the pages folder (default: the child's own)\n"
#endif
    "  --preview FILE   a PNG with every region the child can fill in its own colour\n"
    "  --threshold N    grey level 1..255, on the paper evened out to white, below which a\n"
    "                   pixel is line (default: from the picture); higher keeps fainter\n"
    "                   lines\n"
    "  --help, -h       this text\n"
    "  See tintabel3-page(1).\n";

namespace {
bool ParseThreshold(const std::string &text, int &value) {
  if (text.empty() || text.size() > 3) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 255;
}
}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string> &args, std::string &why) {
  Options options;
  for (size_t i = 0; i < args.size(); i++) {
    std::string arg = args[i], value;
    const bool named = arg.rfind("--", 0) == 0 && arg.size() > 2;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    if (!named) {
      if (!options.drawing.empty()) {
        why = "one drawing at a time (" + options.drawing + ", then " + arg + ")";
        return std::nullopt;
      }
      options.drawing = arg;
      continue;
    }
    const size_t equals = arg.find('=');
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
      arg.resize(equals);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      why = arg + " needs a value";
      return std::nullopt;
    }
    if (arg == "--as") {
      options.page = value;
    } else if (arg == "--into") {
      options.folder = value;
    } else if (arg == "--preview") {
      options.preview = value;
    } else if (arg == "--threshold") {
      if (!ParseThreshold(value, options.threshold)) {
        why = "--threshold takes a grey level from 1 to 255, not \"" + value + "\"";
        return std::nullopt;
      }
    } else {
      why = "unknown option " + arg;
      return std::nullopt;
    }
    if (value.empty()) {
      why = arg + " needs a value";
      return std::nullopt;
    }
  }
  if (options.drawing.empty() && !options.help) {
    why = "which drawing?";
    return std::nullopt;
  }
  return options;
}

}  // namespace pagemaker
