// The CUPS destination list, held for the length of one call.
#pragma once
#include <cups/cups.h>

#include <string>

namespace tbw::cups {

struct Dests {
  cups_dest_t *dests = nullptr;
  int count = 0;
  Dests() { count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests); }
  ~Dests() { cupsFreeDests(count, dests); }
  Dests(const Dests &) = delete;
  Dests &operator=(const Dests &) = delete;
  // "queue" or "queue/instance"; null when there is no such destination.
  cups_dest_t *Find(const std::string &name) {
    size_t slash = name.find('/');
    std::string queue = name.substr(0, slash);
    std::string instance = slash == std::string::npos ? "" : name.substr(slash + 1);
    return cupsGetDest(queue.c_str(), instance.empty() ? nullptr : instance.c_str(), count, dests);
  }
};

}  // namespace tbw::cups
