// Whether Tintabel 3 is running for this user: a running copy saves the page it has open
// over a new one at the next page turn, so no page is replaced under it.
#pragma once
#include <filesystem>

namespace pagemaker {

// Asks the lock every copy of the program holds while it runs (the named mutex the program
// creates at its start), as a second copy would find it, without taking it.
bool ProgramRunning();

}  // namespace pagemaker

namespace pagemaker {

// Whether a running copy may have the pages of `folder` open: the program runs and the
// folder is its own (the child's pages folder; on Windows also the portable copy's, beside
// this program), or was not `named` on the command line.
bool PagesInUse(const std::filesystem::path &folder, bool named);

}  // namespace pagemaker
