// The per-user private folder that holds the named objects shared between the program's
// processes: named mutexes, process-shared cells and the sockets of the window service.
#pragma once
#include <string>

namespace tbw {

// The folder, made on first use and chosen by the user alone, never by the environment:
// /tmp/tintabel3-<uid>, else (when another user holds that name) ~/.local/state/tintabel3
// in the home the user database gives. Only a real folder (no symlink) that
// belongs to this user is used, and it is kept at mode 0700. On first use the sockets and
// headless session folders of processes that have ended are removed from it. A headless run
// (TB_HEADLESS=1, as under the tests) keeps its objects apart from other runs, in a session
// subfolder named by TB_SESSION, which the first process sets to its id for its children to
// inherit. Null when no such folder can be had.
struct PrivateFolder {
  int fd = -1;       // the open folder, for openat()
  std::string path;  // for socket addresses
};
const PrivateFolder *PrivateDirectory();

// Whether `path` is a folder this user alone may use: a real folder, not a symlink, owned by
// us, without group or other access. With `create` a missing folder is made (mode 0700).
// On success the folder's descriptor (O_DIRECTORY) is returned, else -1.
int OpenPrivateFolder(const std::string &path, bool create);

// The user's home as the user database has it ($HOME only for a user it does not list);
// empty when there is none.
std::string UserHome();

// A name made safe as one file name: letters, digits, '.', '_' and '-' kept, others as %XX.
std::string FileNameFor(const std::string &name);

}  // namespace tbw
