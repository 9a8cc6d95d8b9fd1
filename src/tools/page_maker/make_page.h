// A drawing file to a colouring page, and the command that does it for a parent.
#pragma once
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/page_maker/colouring_page.h"

namespace pagemaker {

// A page takes this many regions: fewer is no colouring page, more is a photo or shading.
inline constexpr int kMinRegions = 3;
inline constexpr int kMaxRegions = 400;

// The drawing read, fitted, split at `threshold` (chosen from the picture when it is 0;
// the level used comes back in it) and made colourable.
std::optional<ColouringPage> PageFromDrawing(const std::filesystem::path &drawing, int &threshold,
                                             std::string &why);

// tintabel3-page DRAWING [--as PAGE] [--into FOLDER] [--preview FILE.png] [--threshold N]:
// the report goes to `out`, problems to `err`. Returns the exit code: 0 done, 1 refused or
// failed with nothing written, 2 a mistake in the command.
int RunPageMaker(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

}  // namespace pagemaker
