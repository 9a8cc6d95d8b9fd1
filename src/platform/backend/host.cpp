// The layer's side as the backend sees it, registered by the layer (Host).
#include <atomic>
#include <cstdlib>

#include "backend/driver.h"

namespace tbw::backend {

namespace {

// Before the layer registers: no program thread, nothing queued or presented.
constexpr Host kNoHost{
    [](const RawInput &) {}, [] { return false; }, [] { return false; }, [] {}, [] {}, [] {},
    [] { std::_Exit(1); },
};

constinit std::atomic<const Host *> g_host{&kNoHost};

}  // namespace

void SetHost(const Host *host) { g_host.store(host ? host : &kNoHost); }

const Host &TheHost() { return *g_host.load(std::memory_order_acquire); }

}  // namespace tbw::backend
