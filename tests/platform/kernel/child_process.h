// Second processes for the tests: this test program started again, running a named role in
// place of the tests. The child talks to its parent through two pipes, a line at a time.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

namespace ktest {

// A role runs in the child with its argument and returns the child's exit code.
using Role = std::function<int(const std::string &arg)>;
// Registers a role (at static initialisation); returns true.
bool RegisterRole(const std::string &name, Role role);

// In a child: a line to the parent, and the next line from it ("" at its end).
void TellParent(const std::string &line);
std::string HearFromParent();

class Child {
 public:
  // Starts this program with the role; the child inherits the environment (so it shares the
  // headless session of the test).
  Child(const std::string &role, const std::string &arg);
  ~Child();
  Child(const Child &) = delete;
  Child &operator=(const Child &) = delete;

  std::string ReadLine();  // the child's next line ("" when it has ended)
  void WriteLine(const std::string &line);
  int Finish();  // closes the child's input, waits, returns its exit code (-1 if killed)
  void Kill();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1, fromChild_ = -1;
  std::string buffered_;
};

}  // namespace ktest
