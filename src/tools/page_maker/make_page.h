// A drawing file to a colouring page, and the command that does it for a parent.
#pragma once
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/page_maker/colouring_page.h"
#include "tools/page_maker/judge_page.h"

namespace pagemaker {

// The drawing read, its paper evened out, split at `threshold` (chosen from the picture when
// it is 0; the level used comes back in it), fitted and made colourable.
std::optional<ColouringPage> PageFromDrawing(const std::filesystem::path &drawing, int &threshold,
                                             std::string &why);

// tintabel3-page DRAWING [--as PAGE] [--into FOLDER] [--preview FILE.png] [--threshold N]:
// the report goes to `out`, problems to `err`. Returns the exit code: 0 done, 1 refused or
// failed with nothing written, 2 a mistake in the command.
int RunPageMaker(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

}  // namespace pagemaker
