#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace testing_support {

// Root may write any file; permission cases run as "nobody" (65534) instead.
// Does nothing when the tests already run as an ordinary user.
inline void DropPrivileges() {
  if (::geteuid() != 0) return;
  if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) std::abort();
}

// Runs `body` in a child without privileges; gives its exit code (its result), or
// -1 when it did not exit normally.
template <typename Body>
int RunUnprivileged(Body body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    DropPrivileges();
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
