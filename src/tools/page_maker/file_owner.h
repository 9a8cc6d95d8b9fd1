// A page made with sudo stays the child's: what the page maker writes into a pages folder
// takes the owner and mode of what it replaces, or of the folder.
#pragma once
#include <filesystem>
#include <string>

namespace pagemaker {

// Gives `file` the owner and group of `like` (only a root run can, and only a root run
// needs to) and, when `like` is a file, its permission bits. False with `why` set when the
// owner cannot be given: a root-owned page the child's program could never save.
bool OwnLike(const std::filesystem::path &file, const std::filesystem::path &like,
             std::string &why);

// Makes `folder` and the folders above it that are missing; as root, each new one takes the
// owner of the folder it was made in.
bool MakeFolders(const std::filesystem::path &folder, std::string &why);

}  // namespace pagemaker
