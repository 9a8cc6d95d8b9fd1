// SDL's video start-up may not have libdbus start a session bus where the desktop has none,
// and it leaves the environment as it found it; a bus the desktop names is used as it is.
#include "backend/sdl/session_bus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const char *Address() { return std::getenv("DBUS_SESSION_BUS_ADDRESS"); }
std::string Shown(const char *v) { return v ? std::string("\"") + v + "\"" : "unset"; }

TEST(SessionBus, OnlyADesktopWithoutABusIsToldItHasNone) {
  namespace fs = std::filesystem;
  const fs::path runtime = fs::temp_directory_path() / ("tb-bus-" + std::to_string(getpid()));
  const fs::path withBus = runtime / "with", withoutBus = runtime / "without";
  fs::create_directories(withBus);
  fs::create_directories(withoutBus);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string busPath = (withBus / "bus").string();
  ASSERT_LT(busPath.size(), sizeof addr.sun_path);
  busPath.copy(addr.sun_path, busPath.size());
  ASSERT_EQ(0, bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof addr)) << busPath;

  struct Case {
    const char *desktop;
    const char *address;  // DBUS_SESSION_BUS_ADDRESS before; null: unset
    fs::path runtimeDir;
    const char *during;  // what SDL sees
  } cases[] = {
      {"no bus at all", nullptr, withoutBus, "disabled:"},
      {"a bus address", "unix:path=/run/user/1/bus", withoutBus, "unix:path=/run/user/1/bus"},
      {"the user's bus socket", nullptr, withBus, nullptr},
  };
  for (const Case &c : cases) {
    if (c.address)
      setenv("DBUS_SESSION_BUS_ADDRESS", c.address, 1);
    else
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", c.runtimeDir.c_str(), 1);
    {
      tbw::sdl::NoBusAutolaunch noBus;
      EXPECT_EQ(Shown(c.during), Shown(Address())) << "the address SDL sees with " << c.desktop;
    }
    EXPECT_EQ(Shown(c.address), Shown(Address())) << "the address afterwards with " << c.desktop;
  }
  close(sock);
  fs::remove_all(runtime);
}

}  // namespace
