// A connection of our own to the CUPS scheduler that gives up at a deadline: every wait on it
// (connecting, sending, each piece of an answer) ends by then, so a print service that
// accepts and never answers, or answers a byte at a time, costs a bounded time in all.
#pragma once
#include <cups/cups.h>

#include <chrono>

namespace tbw::cups {

using Deadline = std::chrono::steady_clock::time_point;

class Connection {
 public:
  // To the scheduler libcups is pointed at (CUPS_SERVER, client.conf, the local socket),
  // which serves every destination it lists; none once the deadline has passed.
  explicit Connection(Deadline until);
  ~Connection();
  Connection(const Connection &) = delete;
  Connection &operator=(const Connection &) = delete;

  http_t *get() const { return http_; }
  explicit operator bool() const { return http_ != nullptr; }
  // Whether the server could not be reached or the deadline came, rather than it saying no.
  bool noAnswer() const { return noAnswer_; }

 private:
  static int OnTimeout(http_t *http, void *self);

  Deadline until_;
  http_t *http_ = nullptr;
  bool noAnswer_ = false;
};

// How long the printer lookup (the list and every printer's sheet) and a job's whole
// exchange with the scheduler (sending it and watching it) may take; tests shorten them.
std::chrono::milliseconds LookupLimit();
void SetLookupLimit(std::chrono::milliseconds limit);
std::chrono::milliseconds JobLimit();
void SetJobLimit(std::chrono::milliseconds limit);
// A lookup that starts now ends by this.
Deadline LookupDeadline();
// From now on every connection gives up at its next silence and none is made: the program is
// ending.
void GiveUpAll();

}  // namespace tbw::cups
