// A connection of our own to the CUPS scheduler, whose every wait is bounded: a print service
// that accepts and never answers costs a few seconds, never the program.
#pragma once
#include <cups/cups.h>

#include <chrono>

namespace tbw::cups {

class Connection {
 public:
  // To the scheduler libcups is pointed at (CUPS_SERVER, client.conf, the local socket),
  // which serves every destination it lists.
  Connection();
  ~Connection();
  Connection(const Connection &) = delete;
  Connection &operator=(const Connection &) = delete;

  http_t *get() const { return http_; }
  explicit operator bool() const { return http_ != nullptr; }
  // Whether the server could not be reached or a wait ran out, rather than it saying no.
  bool noAnswer() const { return noAnswer_; }

 private:
  void Bound();
  static int OnTimeout(http_t *http, void *self);

  http_t *http_ = nullptr;
  bool noAnswer_ = false;
};

// How long one wait on the scheduler may take (connecting, or each answer); tests shorten it.
std::chrono::milliseconds WaitLimit();
void SetWaitLimit(std::chrono::milliseconds limit);

}  // namespace tbw::cups
