#include "backend/cups/connection.h"

#include <algorithm>
#include <atomic>

namespace tbw::cups {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

std::atomic<int> g_lookupMs{10000};
std::atomic<int> g_jobMs{30000};
std::atomic<bool> g_givenUp{false};

// How often a wait that has heard nothing looks at the clock: a server that sends a byte
// now and then still meets the deadline.
constexpr double kCheckEverySeconds = 0.1;

}  // namespace

milliseconds LookupLimit() { return milliseconds(g_lookupMs.load()); }
void SetLookupLimit(milliseconds limit) { g_lookupMs = static_cast<int>(limit.count()); }
milliseconds JobLimit() { return milliseconds(g_jobMs.load()); }
void SetJobLimit(milliseconds limit) { g_jobMs = static_cast<int>(limit.count()); }
Deadline LookupDeadline() { return steady_clock::now() + LookupLimit(); }
void GiveUpAll() { g_givenUp = true; }

Connection::Connection(Deadline until) : until_(until) {
  const auto left = std::chrono::duration_cast<milliseconds>(until - steady_clock::now()).count();
  if (left > 0 && !g_givenUp)
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         static_cast<int>(std::min<long long>(left, 1 << 30)), nullptr);
  if (!http_) {
    noAnswer_ = true;
    return;
  }
  httpSetTimeout(http_, kCheckEverySeconds, OnTimeout, this);
}

Connection::~Connection() {
  if (http_) httpClose(http_);
}

// Keeps a silent wait going until the deadline, then gives up on the request.
int Connection::OnTimeout(http_t *, void *self) {
  auto *c = static_cast<Connection *>(self);
  if (steady_clock::now() < c->until_ && !g_givenUp) return 1;
  c->noAnswer_ = true;
  return 0;
}

}  // namespace tbw::cups
