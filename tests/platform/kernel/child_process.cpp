#include "child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "platform/kernel/private_dir.h"

extern char **environ;

namespace ktest {
namespace {

constexpr int kToParentFd = 3, kFromParentFd = 4;

std::map<std::string, Role> &Roles() {
  static std::map<std::string, Role> roles;
  return roles;
}

// Runs the role before any test when this process is a child; the child ends there.
class ChildRoleEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    const char *role = std::getenv("TBK_ROLE");
    if (role == nullptr) return;
    const char *arg = std::getenv("TBK_ARG");
    auto it = Roles().find(role);
    const int code = it == Roles().end() ? 99 : it->second(arg != nullptr ? arg : "");
    std::fflush(nullptr);
    _exit(code);
  }
};

[[maybe_unused]] testing::Environment *const gEnvironment =
    testing::AddGlobalTestEnvironment(new ChildRoleEnvironment);

bool WriteAll(int fd, const std::string &s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string ReadLineFrom(int fd, std::string *buffered) {
  for (;;) {
    const size_t nl = buffered->find('\n');
    if (nl != std::string::npos) {
      std::string line = buffered->substr(0, nl);
      buffered->erase(0, nl + 1);
      return line;
    }
    char buf[256];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "";
    buffered->append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

bool RegisterRole(const std::string &name, Role role) {
  Roles()[name] = std::move(role);
  return true;
}

void TellParent(const std::string &line) { WriteAll(kToParentFd, line + "\n"); }

std::string HearFromParent() {
  static std::string buffered;
  return ReadLineFrom(kFromParentFd, &buffered);
}

Child::Child(const std::string &role, const std::string &arg) {
  // The session folder must exist before the child starts, so that the child inherits it.
  tbw::PrivateDirectory();
  int up[2], down[2];
  if (pipe2(up, O_CLOEXEC) != 0 || pipe2(down, O_CLOEXEC) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, up[1], kToParentFd);
  posix_spawn_file_actions_adddup2(&actions, down[0], kFromParentFd);
  // The child's own test chatter is not wanted; its errors still reach stderr.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);

  std::vector<std::string> env;
  for (char **e = environ; *e != nullptr; ++e) {
    const std::string s = *e;
    if (s.rfind("TBK_", 0) != 0) env.push_back(s);
  }
  env.push_back("TBK_ROLE=" + role);
  env.push_back("TBK_ARG=" + arg);
  std::vector<char *> envp;
  for (std::string &s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
  std::string filter = "--gtest_filter=";
  filter += test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "*";
  std::string exe = "/proc/self/exe";
  std::vector<char *> argv = {exe.data(), filter.data(), nullptr};
  if (posix_spawn(&pid_, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data()) != 0)
    pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(up[1]);
  close(down[0]);
  fromChild_ = up[0];
  toChild_ = down[1];
}

Child::~Child() {
  if (pid_ > 0) Kill();
  if (toChild_ >= 0) close(toChild_);
  if (fromChild_ >= 0) close(fromChild_);
}

std::string Child::ReadLine() { return ReadLineFrom(fromChild_, &buffered_); }

void Child::WriteLine(const std::string &line) { WriteAll(toChild_, line + "\n"); }

int Child::Finish() {
  if (toChild_ >= 0) close(toChild_);
  toChild_ = -1;
  if (pid_ <= 0) return -1;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Child::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

}  // namespace ktest
