#pragma once

// Starting other programs from a test: fork, the child's descriptors, directory,
// limits and user set as asked, exec (or a function of the test run in the child),
// wait (or go on while it runs), and what the child wrote collected. The one place in the tests where a
// child process is made, except the pseudo-terminal runner (pty_child.h), which
// keeps the child running while the test talks to it.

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
inline void DropPrivileges() {
  if (::geteuid() != 0) return;
  if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) std::abort();
}

// The exit code of a wait status; 128 + N for a child ended by signal N, as a
// shell gives it.
inline int ExitCodeOf(int wait_status) {
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

// Waits for the child, through interruptions; its exit code (ExitCodeOf), -1 when
// there was no child to wait for.
inline int WaitForChild(pid_t pid) {
  int status = 0;
  for (;;) {
    if (::waitpid(pid, &status, 0) == pid) return ExitCodeOf(status);
    if (errno != EINTR) return -1;
  }
}

struct ChildOptions {
  std::string cwd;    // run there when not empty
  std::string input;  // standard input (from a file, as a shell's "<" gives it)
  int input_fd = -1;  // or this descriptor, e.g. a terminal
  // Without privileges, so file permissions apply: root drops to uid/gid 65534
  // (nobody); an ordinary user already is unprivileged and runs as itself.
  bool unprivileged = false;
  long file_size_limit = 0;  // RLIMIT_FSIZE in bytes with SIGXFSZ ignored (writes fail EFBIG)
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

inline std::FILE* FileHolding(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return nullptr;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fflush(file);
  std::rewind(file);
  return file;
}

// Without moving the file's offset, which a running child shares.
inline std::string ReadWritten(std::FILE* file) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; (got = ::pread(fileno(file), buffer, sizeof buffer, static_cast<off_t>(bytes.size()))) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(got));
  return bytes;
}

// In the child: its directory and file size limit, then the user.
inline void Prepare(const ChildOptions& options) {
  if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
  if (options.file_size_limit > 0) {
    const rlimit limit{static_cast<rlim_t>(options.file_size_limit), static_cast<rlim_t>(options.file_size_limit)};
    ::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
  }
}

[[noreturn]] inline void Exec(const std::vector<std::string>& argv, const ChildOptions& options) {
  // A program named by its path is opened while still privileged: it may lie where
  // nobody cannot reach it (a build directory in root's private home).
  const bool drop = options.unprivileged && ::geteuid() == 0;
  const int program =
      drop && argv[0].find('/') != std::string::npos ? ::open(argv[0].c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (options.unprivileged) DropPrivileges();
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  if (options.env) {
    for (const std::string& entry : *options.env) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
  }
  char** const environment = options.env ? envp.data() : environ;
  if (program >= 0) ::fexecve(program, args.data(), environment);
  ::execvpe(args[0], args.data(), environment);  // searched along this process's PATH
  ::_exit(127);
}

}  // namespace child_process_detail

// argv[0] (searched along PATH) started without a shell, running while the test goes
// on: what it writes can be looked at before it ends. A child still running when
// this object goes is killed.
class RunningChild {
 public:
  RunningChild(const std::vector<std::string>& argv, const ChildOptions& options = {}) {
    using namespace child_process_detail;
    input_ = FileHolding(options.input);
    output_ = std::tmpfile();
    errors_ = std::tmpfile();
    if (input_ == nullptr || output_ == nullptr || errors_ == nullptr) return;
    const int in = options.input_fd >= 0 ? options.input_fd : fileno(input_);
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in, STDIN_FILENO);
      ::dup2(fileno(output_), STDOUT_FILENO);
      if (options.errors == ChildOptions::Errors::kWithOutput) ::dup2(fileno(output_), STDERR_FILENO);
      if (options.errors == ChildOptions::Errors::kApart) ::dup2(fileno(errors_), STDERR_FILENO);
      Prepare(options);
      Exec(argv, options);
    }
  }
  ~RunningChild() {
    if (pid_ > 0 && !exit_code_) {
      ::kill(pid_, SIGKILL);
      WaitForChild(pid_);
    }
    for (std::FILE* file : {input_, output_, errors_})
      if (file != nullptr) std::fclose(file);
  }
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;

  pid_t pid() const { return pid_; }
  // Standard output so far (with standard error, kWithOutput).
  std::string Output() const { return output_ != nullptr ? child_process_detail::ReadWritten(output_) : ""; }
  std::string Errors() const { return errors_ != nullptr ? child_process_detail::ReadWritten(errors_) : ""; }

  // The exit code (ExitCodeOf) once the child has ended within timeout_ms, checked
  // every few milliseconds; nothing when it still runs. A negative timeout waits as
  // long as it takes; -1 comes back when there was no child.
  std::optional<int> WaitForExit(int timeout_ms = kWaitMs) {
    if (exit_code_ || pid_ <= 0) return pid_ > 0 ? exit_code_ : std::optional<int>(-1);
    if (timeout_ms < 0) {
      exit_code_ = WaitForChild(pid_);
      return exit_code_;
    }
    for (int waited = 0;; waited += kPollMs) {
      int status = 0;
      const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
      if (ended == pid_) exit_code_ = ExitCodeOf(status);
      if (ended < 0 && errno != EINTR) exit_code_ = -1;
      if (exit_code_ || waited >= timeout_ms) return exit_code_;
      const timespec pause{0, kPollMs * 1000000L};
      ::nanosleep(&pause, nullptr);
    }
  }

  // Waits for the end (as long as it takes) and collects what the child wrote.
  ChildResult Finish() {
    ChildResult result;
    result.exit_code = WaitForExit(-1).value_or(-1);
    result.output = Output();
    result.errors = Errors();
    return result;
  }

 private:
  static constexpr int kPollMs = 5;
  std::FILE* input_ = nullptr;
  std::FILE* output_ = nullptr;
  std::FILE* errors_ = nullptr;
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
};

// Starts argv[0] (searched along PATH) without a shell and waits for it.
inline ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options = {}) {
  return RunningChild(argv, options).Finish();
}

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
