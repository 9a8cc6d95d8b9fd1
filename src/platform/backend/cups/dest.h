// The CUPS destination list as one answer of the scheduler, shared by whoever needs a
// destination from it (the sheet, the job) so that the list is asked for once.
#pragma once
#include <cups/cups.h>

#include <memory>
#include <string>

#include "backend/cups/connection.h"

namespace tbw::cups {

struct Dests {
  cups_dest_t *dests = nullptr;
  int count = 0;
  bool answered = false;  // false: the scheduler could not be asked
  explicit Dests(Connection &http) {
    if (!http) return;
    count = cupsGetDests2(http.get(), &dests);
    answered = !http.noAnswer();
  }
  ~Dests() { cupsFreeDests(count, dests); }
  Dests(const Dests &) = delete;
  Dests &operator=(const Dests &) = delete;
  // "queue" or "queue/instance"; null when there is no such destination.
  cups_dest_t *Find(const std::string &name) const {
    size_t slash = name.find('/');
    std::string queue = name.substr(0, slash);
    std::string instance = slash == std::string::npos ? "" : name.substr(slash + 1);
    return cupsGetDest(queue.c_str(), instance.empty() ? nullptr : instance.c_str(), count, dests);
  }
};

// The list the last lookup got, or a new one asked for by `until` when there was none.
std::shared_ptr<const Dests> ListedDests(Deadline until);
// Asks the scheduler for the list now, by `until`, and keeps it for ListedDests.
std::shared_ptr<const Dests> LookUpDests(Deadline until);

}  // namespace tbw::cups
