// Window commands between processes of the same user (a second copy of the program waking
// the first). Every process that has windows listens on a Unix socket in the private folder
// named after its id. A request is one fixed-size record; the service checks that the peer
// runs as our user, serves several connections at once without ever waiting on one, drops
// a request not complete within a short deadline, ignores anything but the wake's own
// commands, runs the command on the program's thread and answers with its result.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/contracts.h"
#include "kernel/private_dir.h"
#include "kernel/remote_protocol.h"

namespace tbw {
namespace {

// How long a connection may take to send its request, how many may be open at once, and
// how long the second copy waits for the answer (the program's thread may be busy with a
// long fill, which still handles one message at a time). The request deadline holds up no
// other connection, so it can allow for a second copy that a loaded machine starts slowly:
// at half a second, one wake in a dozen lost its last request under load.
constexpr int kRequestDeadlineMs = 2000;
constexpr size_t kMaxConnections = 16;
constexpr int kMaxPendingCommands = 16;
constexpr int kClientWaitMs = 4000;

bool SocketAddress(uint32_t pid, sockaddr_un *addr) {
  const PrivateFolder *folder = PrivateDirectory();
  if (folder == nullptr) return false;
  const std::string path = folder->path + "/" + RemoteSocketName(pid);
  if (path.size() >= sizeof addr->sun_path) return false;
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

void SetTimeouts(int fd, int ms) {
  timeval tv{ms / 1000, (ms % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool PeerIsOurUser(int fd, pid_t *pid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
  if (pid != nullptr) *pid = cred.pid;
  return cred.uid == getuid();
}

bool ReadExactly(int fd, void *buf, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = recv(fd, static_cast<char *>(buf) + done, size - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteExactly(int fd, const void *buf, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = send(fd, static_cast<const char *>(buf) + done, size - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::atomic<int> gPendingCommands{0};

// Hands a complete request to the program's thread, which runs it, answers and closes the
// connection; the service goes on with the others meanwhile.
void RunOnProgramThread(int fd, const RemoteRequest &request) {
  if (gPendingCommands.fetch_add(1) >= kMaxPendingCommands) {
    gPendingCommands--;
    close(fd);
    return;
  }
  PostLayerTask([fd, request] {
    RemoteReply reply;
    reply.id = request.id;
    reply.result =
        RunLocalWindowCommand(reinterpret_cast<HWND>(static_cast<uintptr_t>(request.hwnd)),
                              request.command, static_cast<LONG_PTR>(request.arg));
    // 16 bytes always fit in a fresh socket's buffer: this never waits.
    send(fd, &reply, sizeof reply, MSG_NOSIGNAL | MSG_DONTWAIT);
    close(fd);
    gPendingCommands--;
  });
}

// One connection being read: what has come so far and when it must be complete.
struct Connection {
  int fd;
  std::chrono::steady_clock::time_point deadline;
  RemoteRequest request;
  size_t got = 0;
};

// Reads what is there; true while the connection is to stay open and be read again.
bool ReadSome(Connection &c) {
  for (;;) {
    const ssize_t n = recv(c.fd, reinterpret_cast<char *>(&c.request) + c.got,
                           sizeof c.request - c.got, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    if (n == 0) return false;
    c.got += static_cast<size_t>(n);
    if (c.got < sizeof c.request) continue;
    if (ValidRemoteRequest(c.request, static_cast<uint32_t>(getpid())))
      RunOnProgramThread(c.fd, c.request);
    else
      close(c.fd);
    c.fd = -1;  // handed on or closed
    return false;
  }
}

void Accept(int listener, std::vector<Connection> &open) {
  for (;;) {
    const int conn = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (conn < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // nothing more waiting (or out of descriptors for now)
    }
    if (open.size() >= kMaxConnections || !PeerIsOurUser(conn, nullptr)) {
      close(conn);
      continue;
    }
    open.push_back(
        {conn,
         std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestDeadlineMs),
         {},
         0});
  }
}

[[noreturn]] void Serve(int listener) {
  std::vector<Connection> open;
  std::vector<pollfd> fds;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    int waitMs = -1;
    fds.assign(1, pollfd{listener, POLLIN, 0});
    for (const Connection &c : open) {
      fds.push_back({c.fd, POLLIN, 0});
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - now).count();
      const int ms = left < 0 ? 0 : static_cast<int>(left) + 1;
      waitMs = waitMs < 0 ? ms : std::min(waitMs, ms);
    }
    if (poll(fds.data(), fds.size(), waitMs) < 0 && errno != EINTR) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    const auto after = std::chrono::steady_clock::now();
    std::vector<Connection> still;
    for (size_t i = 0; i < open.size(); ++i) {
      Connection &c = open[i];
      bool keep = true;
      if (fds[i + 1].revents != 0) keep = ReadSome(c);
      if (keep && after >= c.deadline) keep = false;  // too slow: dropped unanswered
      if (keep)
        still.push_back(c);
      else if (c.fd >= 0)
        close(c.fd);
    }
    open.swap(still);
    if (fds[0].revents & POLLIN) Accept(listener, open);
  }
}

std::mutex gServiceLock;
pid_t gServicePid = 0;  // the process whose service runs (a forked child starts its own)
std::string gSocketPath;

void RemoveSocket() {
  std::lock_guard<std::mutex> guard(gServiceLock);
  if (gServicePid == getpid() && !gSocketPath.empty()) unlink(gSocketPath.c_str());
}

}  // namespace

void StartRemoteWindowService() {
  std::lock_guard<std::mutex> guard(gServiceLock);
  if (gServicePid == getpid()) return;
  sockaddr_un addr;
  if (!SocketAddress(static_cast<uint32_t>(getpid()), &addr)) return;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  // A socket left by an ended process that had our id is ours to replace.
  unlink(addr.sun_path);
  if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
      chmod(addr.sun_path, 0600) != 0 || listen(fd, static_cast<int>(kMaxConnections)) != 0) {
    close(fd);
    return;
  }
  const bool first = gServicePid == 0;
  gServicePid = getpid();
  gSocketPath = addr.sun_path;
  if (first) std::atexit(RemoveSocket);
  std::thread([fd] { Serve(fd); }).detach();
}

// A process that left a command unanswered is not asked again: however many commands a
// wake sends, a first copy that no longer comes to its messages costs one wait.
std::atomic<uint32_t> gSilentPid{0};

LONG_PTR SendRemoteWindowCommand(HWND hwnd, int command, LONG_PTR arg) {
  const uint32_t pid = WindowOwnerPid(hwnd);
  if (pid == 0 || pid == static_cast<uint32_t>(getpid()) || pid == gSilentPid.load()) return 0;
  sockaddr_un addr;
  if (!SocketAddress(pid, &addr)) return 0;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  LONG_PTR result = 0;
  pid_t peer = 0;
  SetTimeouts(fd, kClientWaitMs);
  // The listener must be the window's process, running as our user.
  if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
      PeerIsOurUser(fd, &peer) && static_cast<uint32_t>(peer) == pid) {
    static std::atomic<uint32_t> nextId{1};
    RemoteRequest request;
    request.hwnd = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(hwnd));
    request.command = command;
    request.id = nextId++;
    request.arg = static_cast<int64_t>(arg);
    RemoteReply reply;
    if (WriteExactly(fd, &request, sizeof request) && ReadExactly(fd, &reply, sizeof reply) &&
        reply.magic == kRemoteMagic && reply.id == request.id)
      result = static_cast<LONG_PTR>(reply.result);
    else
      gSilentPid = pid;
  }
  close(fd);
  return result;
}

}  // namespace tbw
