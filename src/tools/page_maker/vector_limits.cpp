#include "tools/page_maker/vector_limits.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/page_maker/decoders.h"

#ifdef __SANITIZE_ADDRESS__
// In a sanitized build (the tests'), an allocation past the limit fails as it does in the
// real one: the library sees no memory and says so. Reported instead, the report itself would
// need memory and hang the child.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace pagemaker {

namespace {
// What the child can send back: at most the largest drawing and a few notes.
constexpr size_t kMaxAnswer = 2 * kPageWidth * 2 * kPageHeight + (64 << 10);

void PutNumber(std::vector<uint8_t> &out, uint32_t value) {
  for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void PutText(std::vector<uint8_t> &out, const std::string &text) {
  const std::string kept = text.substr(0, 4096);
  PutNumber(out, static_cast<uint32_t>(kept.size()));
  out.insert(out.end(), kept.begin(), kept.end());
}

// The answer the child writes; read back by Parse.
std::vector<uint8_t> Answer(const std::optional<GreyImage> &image, const std::string &why) {
  std::vector<uint8_t> out;
  out.push_back(image ? 1 : 0);
  PutText(out, why);
  if (!image) return out;
  PutNumber(out, static_cast<uint32_t>(image->width));
  PutNumber(out, static_cast<uint32_t>(image->height));
  PutNumber(out, static_cast<uint32_t>(image->notes.size()));
  for (const std::string &note : image->notes) PutText(out, note);
  out.insert(out.end(), image->pixels.begin(), image->pixels.end());
  return out;
}

// The child's answer, checked as outside input: it came from a process that read the file.
struct Reader {
  const std::vector<uint8_t> &in;
  size_t at = 0;
  bool ok = true;
  uint32_t Number() {
    if (in.size() - at < 4) return ok = false, 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v |= uint32_t(in[at + i]) << (8 * i);
    at += 4;
    return v;
  }
  std::string Text() {
    const uint32_t n = Number();
    if (!ok || n > 4096 || in.size() - at < n) return ok = false, "";
    at += n;
    return std::string(in.begin() + static_cast<long>(at - n), in.begin() + static_cast<long>(at));
  }
};

std::optional<GreyImage> Parse(const std::vector<uint8_t> &in, std::string &why) {
  Reader r{in};
  if (in.empty()) return std::nullopt;
  const bool drawn = in[0] == 1;
  r.at = 1;
  why = r.Text();
  if (!drawn || !r.ok) return std::nullopt;
  GreyImage image;
  image.width = static_cast<int>(r.Number());
  image.height = static_cast<int>(r.Number());
  const uint32_t notes = r.Number();
  for (uint32_t i = 0; r.ok && i < notes && i < 16; i++) image.notes.push_back(r.Text());
  const size_t pixels = static_cast<size_t>(image.width) * image.height;
  if (!r.ok || notes > 16 || image.width < 1 || image.height < 1 || image.width > 2 * kPageWidth ||
      image.height > 2 * kPageHeight || in.size() - r.at != pixels)
    return std::nullopt;
  image.pixels.assign(in.begin() + static_cast<long>(r.at), in.end());
  return image;
}

// The address space mapped now, so that the limit adds to it: a sanitized build maps
// terabytes of shadow memory before any work.
uint64_t MappedBytes() {
  FILE *status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  unsigned long long kb = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmSize: %llu kB", &kb) == 1) break;
  std::fclose(status);
  return kb * 1024;
}

[[noreturn]] void DrawInChild(VectorKind kind, const std::vector<uint8_t> &bytes,
                              const VectorLimits &limits, int answerFd) {
  const rlim_t mapped = MappedBytes() + limits.memoryBytes;
  const rlimit memory{mapped, mapped};
  const rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds),
                   static_cast<rlim_t>(limits.cpuSeconds) + 1};
  const rlimit core{0, 0};
  setrlimit(RLIMIT_CORE, &core);
  if (setrlimit(RLIMIT_AS, &memory) != 0 || setrlimit(RLIMIT_CPU, &cpu) != 0) _exit(3);
  // librsvg spreads filters over a thread per core; on one the time limit means the same on
  // every machine.
  setenv("RAYON_NUM_THREADS", "1", 1);
  std::string why;
  const std::optional<GreyImage> image =
      kind == VectorKind::Svg ? DecodeSvg(bytes, why) : DecodePdf(bytes, why);
  const std::vector<uint8_t> answer = Answer(image, why);
  for (size_t at = 0; at < answer.size();) {
    const ssize_t n = write(answerFd, answer.data() + at, answer.size() - at);
    if (n <= 0) _exit(4);
    at += static_cast<size_t>(n);
  }
  _exit(0);  // no atexit work, no buffers of the parent's flushed twice
}

long long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}
}  // namespace

std::optional<GreyImage> DrawWithinLimits(VectorKind kind, const std::vector<uint8_t> &bytes,
                                          const VectorLimits &limits, std::string &why) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    why = "the drawing cannot be drawn here (" + std::string(std::strerror(errno)) + ")";
    return std::nullopt;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    why = "the drawing cannot be drawn here (" + std::string(std::strerror(errno)) + ")";
    return std::nullopt;
  }
  if (child == 0) {
    close(fds[0]);
    DrawInChild(kind, bytes, limits, fds[1]);
  }
  close(fds[1]);
  std::vector<uint8_t> answer;
  bool late = false, tooLong = false;
  const long long deadline = NowMs() + limits.waitSeconds * 1000LL;
  for (;;) {
    const long long left = deadline - NowMs();
    if (left <= 0) {
      late = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    uint8_t chunk[1 << 16];
    const ssize_t n = read(fds[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer.insert(answer.end(), chunk, chunk + n);
    if (answer.size() > kMaxAnswer) {
      tooLong = true;
      break;
    }
  }
  close(fds[0]);
  if (late || tooLong) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const bool outOfTime =
      late || (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL));
  if (outOfTime && !tooLong) {
    why = "it takes too long to draw (more than " +
          std::to_string(late ? limits.waitSeconds : limits.cpuSeconds) +
          " seconds): it has too many filters or parts inside parts. Save it as PNG from the "
          "program it was made with";
    return std::nullopt;
  }
  std::string childWhy;
  if (!tooLong && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    std::optional<GreyImage> image = Parse(answer, childWhy);
    if (image) return image;
    if (!childWhy.empty() && childWhy.find("memory") == std::string::npos) {
      why = childWhy;
      return std::nullopt;
    }
  }
  // Out of memory, as the library said, or killed by it: it cannot tell which.
  why = "it needs more than the " + std::to_string(limits.memoryBytes >> 20) +
        " MB of memory a drawing may take" + (childWhy.empty() ? " (or it is damaged)" : "") +
        ". Save it as PNG from the program it was made with";
  return std::nullopt;
}

}  // namespace pagemaker
