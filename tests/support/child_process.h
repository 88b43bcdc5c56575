#pragma once

// Starting other programs from a test: fork, the child's descriptors, directory,
// limits and user set as asked, exec (or a function of the test run in the child),
// wait (or go on while it runs), and what the child wrote collected. The one place in
// the tests where a child process is made, except the pseudo-terminal runner
// (pty_child.h), which keeps the child running while the test talks to it.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace testing_support {

// How long a test waits for a screen, an output or an exit before it fails. The waits
// poll and end as soon as the condition holds; the limit is generous because a full
// parallel run under the sanitizers can keep a program from its first frame for
// seconds.
inline constexpr int kWaitMs = 30000;

inline constexpr uid_t kNobody = 65534;

// Root may write any file; permission cases run as "nobody" (65534) instead.
// Does nothing when the tests already run as an ordinary user.
void DropPrivileges();

// The exit code of a wait status; 128 + N for a child ended by signal N, as a
// shell gives it.
int ExitCodeOf(int wait_status);

// Waits for the child, through interruptions; its exit code (ExitCodeOf), -1 when
// there was no child to wait for.
int WaitForChild(pid_t pid);

struct ChildOptions {
  std::string cwd;    // run there when not empty
  std::string input;  // standard input (from a file, as a shell's "<" gives it)
  int input_fd = -1;  // or this descriptor, e.g. a terminal
  // Without privileges, so file permissions apply: root drops to uid/gid 65534
  // (nobody); an ordinary user already is unprivileged and runs as itself.
  bool unprivileged = false;
  long file_size_limit = 0;  // RLIMIT_FSIZE in bytes with SIGXFSZ ignored (writes fail EFBIG)
  int ignored_signal = 0;    // a signal the child starts with ignored, as under nohup
  // The whole environment as NAME=value entries; this process's own when not given.
  std::optional<std::vector<std::string>> env;
  // Where standard error goes: into the output with standard output, kept apart
  // in ChildResult::errors, or left to this process's own (the test log).
  enum class Errors { kWithOutput, kApart, kInherited };
  Errors errors = Errors::kWithOutput;
};

inline ChildOptions WithInput(std::string input) {
  ChildOptions options;
  options.input = std::move(input);
  return options;
}

struct ChildResult {
  int exit_code = -1;  // 128 + signal when killed
  std::string output;  // standard output (and standard error, kWithOutput)
  std::string errors;  // standard error with kApart
};

namespace child_process_detail {

// In the child: its directory and file size limit (it ends with 126 when they
// cannot be set).
void Prepare(const ChildOptions& options);

}  // namespace child_process_detail

// argv[0] (searched along PATH) started without a shell, running while the test goes
// on: what it writes can be looked at before it ends. A child still running when
// this object goes is killed.
class RunningChild {
 public:
  RunningChild(const std::vector<std::string>& argv, const ChildOptions& options = {});
  ~RunningChild();
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;

  pid_t pid() const { return pid_; }
  // Standard output so far (with standard error, kWithOutput).
  std::string Output() const;
  std::string Errors() const;

  // The exit code (ExitCodeOf) once the child has ended within timeout_ms, checked
  // every few milliseconds; nothing when it still runs. A negative timeout waits as
  // long as it takes; -1 comes back when there was no child.
  std::optional<int> WaitForExit(int timeout_ms = kWaitMs);

  // Waits for the end (as long as it takes) and collects what the child wrote.
  ChildResult Finish();

 private:
  static constexpr int kPollMs = 5;
  std::FILE* input_ = nullptr;
  std::FILE* output_ = nullptr;
  std::FILE* errors_ = nullptr;
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
};

// Starts argv[0] (searched along PATH) without a shell and waits for it.
ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options = {});

// Runs body() in a child of this process (without privileges when asked, in
// options.cwd when given); the child's exit code is body's result, 128 + N when a
// signal N ended it. The child leaves by _exit: nothing of the test framework
// runs in it after body.
template <typename Body>
int RunInChild(Body body, const ChildOptions& options = {}) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    child_process_detail::Prepare(options);
    if (options.unprivileged) DropPrivileges();
    ::_exit(body());
  }
  return pid > 0 ? WaitForChild(pid) : -1;
}

// RunInChild without privileges.
template <typename Body>
int RunUnprivileged(Body body) {
  ChildOptions options;
  options.unprivileged = true;
  return RunInChild(body, options);
}

}  // namespace testing_support
