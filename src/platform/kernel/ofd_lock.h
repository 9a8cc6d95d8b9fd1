// Locks on open files that conflict between every open of the file, within one process as
// between processes, and vanish with the last descriptor of the open: the mark that a named
// object is in use.
#pragma once

namespace tbw {

// Takes the lock exclusive if nobody else holds it (true) and then keeps it shared;
// otherwise waits for a shared lock beside the other holders (false). -1 on error.
int LockSharedNotingFirst(int fd);

// Whether any open of the file holds a lock on it (the named object is in use).
bool LockedByAnyone(int fd);

}  // namespace tbw
