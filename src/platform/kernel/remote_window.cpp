// Window commands between processes of the same user (a second copy of the program waking
// the first). Every process that has windows listens on a Unix socket in the private folder
// named after its id. A request is one fixed-size record; the service checks that the peer
// runs as our user, ignores anything malformed, runs the command on the program's thread
// and answers with its result.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/contracts.h"
#include "kernel/private_dir.h"
#include "kernel/remote_protocol.h"

namespace tbw {
namespace {

// How long either side waits for the other before giving up (the program's thread may be
// busy with a long fill, which still handles one message at a time).
constexpr int kServiceWaitMs = 3000;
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

// Runs the command on the program's thread and waits (bounded) for its result.
LONG_PTR RunOnProgramThread(HWND hwnd, int command, LONG_PTR arg) {
  struct Pending {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    LONG_PTR result = 0;
  };
  auto pending = std::make_shared<Pending>();
  PostLayerTask([pending, hwnd, command, arg] {
    const LONG_PTR result = RunLocalWindowCommand(hwnd, command, arg);
    std::lock_guard<std::mutex> guard(pending->lock);
    pending->result = result;
    pending->finished = true;
    pending->done.notify_all();
  });
  std::unique_lock<std::mutex> guard(pending->lock);
  pending->done.wait_for(guard, std::chrono::milliseconds(kServiceWaitMs),
                         [&] { return pending->finished; });
  return pending->finished ? pending->result : 0;
}

void Serve(int fd) {
  if (!PeerIsOurUser(fd, nullptr)) return;
  SetTimeouts(fd, kServiceWaitMs);
  RemoteRequest request;
  if (!ReadExactly(fd, &request, sizeof request)) return;
  if (!ValidRemoteRequest(request, static_cast<uint32_t>(getpid()))) return;
  RemoteReply reply;
  reply.id = request.id;
  reply.result = RunOnProgramThread(reinterpret_cast<HWND>(static_cast<uintptr_t>(request.hwnd)),
                                    request.command, static_cast<LONG_PTR>(request.arg));
  WriteExactly(fd, &reply, sizeof reply);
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
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // A socket left by an ended process that had our id is ours to replace.
  unlink(addr.sun_path);
  if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
      chmod(addr.sun_path, 0600) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return;
  }
  const bool first = gServicePid == 0;
  gServicePid = getpid();
  gSocketPath = addr.sun_path;
  if (first) std::atexit(RemoveSocket);
  std::thread([fd] {
    for (;;) {
      const int conn = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (conn < 0) {
        if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE) continue;
        return;
      }
      Serve(conn);
      close(conn);
    }
  }).detach();
}

LONG_PTR SendRemoteWindowCommand(HWND hwnd, int command, LONG_PTR arg) {
  const uint32_t pid = WindowOwnerPid(hwnd);
  if (pid == 0 || pid == static_cast<uint32_t>(getpid())) return 0;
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
  }
  close(fd);
  return result;
}

}  // namespace tbw
