// Whether Tintabel 3 is running for this user: the same mark the program's single-instance
// lock leaves (its named mutex). A page put in place meanwhile would be saved over when the
// child turns the page or quits, so the commands that replace a page ask this first.
#pragma once

namespace pagemaker {

bool ProgramIsRunning();

}  // namespace pagemaker
