// Where a parent looks for saved pictures on the desktop.
#pragma once
#include <string>

namespace tbw::commdlg {

// The user's Pictures folder: XDG_PICTURES_DIR of user-dirs.dirs when it names a folder,
// else ~/Pictures when it exists, else the home folder.
std::string PicturesFolder();

}  // namespace tbw::commdlg
