#include "backend/cups/connection.h"

#include <atomic>

namespace tbw::cups {
namespace {

std::atomic<int> g_limitMs{3000};

}  // namespace

std::chrono::milliseconds WaitLimit() { return std::chrono::milliseconds(g_limitMs.load()); }
void SetWaitLimit(std::chrono::milliseconds limit) { g_limitMs = static_cast<int>(limit.count()); }

Connection::Connection() {
  http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                       g_limitMs.load(), nullptr);
  if (!http_) noAnswer_ = true;
  Bound();
}

Connection::~Connection() {
  if (http_) httpClose(http_);
}

void Connection::Bound() {
  if (http_) httpSetTimeout(http_, g_limitMs.load() / 1000.0, OnTimeout, this);
}

// Gives up on the request at the first silence longer than the limit.
int Connection::OnTimeout(http_t *, void *self) {
  static_cast<Connection *>(self)->noAnswer_ = true;
  return 0;
}

}  // namespace tbw::cups
