#include "os/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

#include "os/console.h"
#include "os/file_system.h"
#include "os/runtime_error.h"
#include "os/shared_directory.h"
#include "os/termination.h"

extern char** environ;

namespace os {
namespace {

void ReportFailure(ProgramOutput output, const char* what, const std::string& name, int error) {
  std::string line = ProgramName() + ": " + std::string(what) + " " + name + ": " + ErrorText(error);
  WriteConsoleLine(line, output == ProgramOutput::Console ? stdout : stderr);
}

std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// While a started program runs, Ctrl+C and Ctrl+\ on the console are meant for it:
// like a command interpreter, the waiting program ignores them meanwhile (unless the
// termination hooks say they end it too, os/termination.h).
class KeyboardSignalsIgnored {
 public:
  KeyboardSignalsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &saved_int_);
    sigaction(SIGQUIT, &ignore, &saved_quit_);
  }
  ~KeyboardSignalsIgnored() {
    sigaction(SIGINT, &saved_int_, nullptr);
    sigaction(SIGQUIT, &saved_quit_, nullptr);
  }
  KeyboardSignalsIgnored(const KeyboardSignalsIgnored&) = delete;
  KeyboardSignalsIgnored& operator=(const KeyboardSignalsIgnored&) = delete;

 private:
  struct sigaction saved_int_ {};
  struct sigaction saved_quit_ {};
};

// The started program begins with every signal at its default and none blocked,
// whatever this program ignores or blocks.
class CleanSignalState {
 public:
  CleanSignalState() {
    posix_spawnattr_init(&attr_);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr_, &all);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~CleanSignalState() { posix_spawnattr_destroy(&attr_); }
  CleanSignalState(const CleanSignalState&) = delete;
  CleanSignalState& operator=(const CleanSignalState&) = delete;
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_;
};

// The started program's standard input and output, where they are not this program's.
class ChildStreams {
 public:
  ChildStreams() { posix_spawn_file_actions_init(&actions_); }
  ~ChildStreams() {
    posix_spawn_file_actions_destroy(&actions_);
    if (fd_ >= 0) close(fd_);
  }
  ChildStreams(const ChildStreams&) = delete;
  ChildStreams& operator=(const ChildStreams&) = delete;

  // Opens the file here, before the start, so that a missing file is told apart
  // from a missing program. Only a regular file is taken (errno kNotRegularFile
  // otherwise): a FIFO or device would leave the program waiting on it. A dangling
  // link, a loop of links, a directory and what the rules for shared directories
  // refuse (kNotTrusted, kPathNotTrusted) are refused with their own errno.
  bool OpenInput(FileSystem& files, const std::string& file) {
    ReadOpenResult opened = OpenForReading(files, file);
    if (opened.outcome != ReadOpen::Opened) {
      errno = opened.error;
      return false;
    }
    fd_ = opened.fd;
    posix_spawn_file_actions_adddup2(&actions_, fd_, STDIN_FILENO);
    return true;
  }
  void SendOutputToErrors() { posix_spawn_file_actions_adddup2(&actions_, STDERR_FILENO, STDOUT_FILENO); }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  int fd_ = -1;
};

// How long a started program has to end once a terminating signal was passed on to
// it, and how long a wait for its end may go without looking for such a signal (a
// signal cuts the wait short; this only covers one arriving just before the wait).
constexpr auto kGraceTime = std::chrono::seconds(3);
constexpr int kLookMs = 100;

// The end of one started program, waited for in pieces.
class ProgramEnd {
 public:
  explicit ProgramEnd(pid_t pid) : pid_(pid), fd_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {}
  ~ProgramEnd() {
    if (fd_ >= 0) close(fd_);
  }
  ProgramEnd(const ProgramEnd&) = delete;
  ProgramEnd& operator=(const ProgramEnd&) = delete;

  // Whether the program has ended; it is reaped then, and status() is its wait status.
  bool Reached() {
    for (;;) {
      pid_t got = waitpid(pid_, &status_, WNOHANG);
      if (got == pid_) return true;
      if (got == 0) return false;
      if (errno != EINTR) return true;  // nothing left to wait for
    }
  }

  // Waits until the program ends, a signal arrives or `ms` have passed.
  void Await(int ms) {
    if (fd_ >= 0) {
      pollfd watch{fd_, POLLIN, 0};
      poll(&watch, 1, ms);
    } else {
      poll(nullptr, 0, std::min(ms, 10));  // no process descriptor: look often
    }
  }

  // Passes `sig` on, gives the program the grace time to end and kills it after that.
  void Stop(int sig) {
    kill(pid_, sig);
    auto deadline = std::chrono::steady_clock::now() + kGraceTime;
    while (!Reached()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        kill(pid_, SIGKILL);
        while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        return;
      }
      Await(static_cast<int>(std::min<long long>(left.count(), kLookMs)));
    }
  }

  int status() const { return status_; }

 private:
  pid_t pid_;
  int fd_;
  int status_ = 0;
};

// Waits for the program's end; its wait status. A terminating signal that arrives
// meanwhile ends this program too, once the started one has ended on it or been
// killed.
int WaitForEnd(pid_t pid) {
  ProgramEnd end(pid);
  while (!end.Reached()) {
    if (int sig = PendingTermination()) {
      end.Stop(sig);
      EndForSignal(sig);
    }
    end.Await(kLookMs);
  }
  return end.status();
}

ProgramStatus StatusOf(int wait_status) {
  if (WIFSIGNALED(wait_status)) return {true, 0, WTERMSIG(wait_status)};
  return {true, WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 0, 0};
}

}  // namespace

CheckedProgram CheckedProgram::Find(const std::string& path) {
  CheckedProgram program;
  program.path_ = path;
  FoundEntry found = FindByRule(path, /*follow_last_link=*/true);
  program.error_ = found.error;
  if (found.error == 0) {
    program.regular_ = S_ISREG(found.info.st_mode);
    program.fd_ = std::make_shared<const Descriptor>(found.entry.Release());
  }
  return program;
}

ProgramStatus ProgramStarter::RunForStatus(const CheckedProgram& program, const std::vector<std::string>& args,
                                           const std::string* stdin_file, ProgramOutput) {
  return {Run(program, args, stdin_file), 0, 0};
}

bool SpawnStarter::Run(const CheckedProgram& program, const std::vector<std::string>& args,
                       const std::string* stdin_file) {
  return RunForStatus(program, args, stdin_file, ProgramOutput::Console).started;
}

ProgramStatus SpawnStarter::RunForStatus(const CheckedProgram& program, const std::vector<std::string>& args,
                                         const std::string* stdin_file, ProgramOutput output) {
  EndOnTermination();  // nothing more is started once the program is to end
  // A program the rules refuse is told of first; one that is not there, as the start
  // itself would tell it, once its standard input is open.
  if (IsRefusal(program.error())) {
    ReportFailure(output, "cannot start", program.path(), program.error());
    return {};
  }
  ChildStreams streams;
  if (stdin_file && !streams.OpenInput(files_, *stdin_file)) {
    ReportFailure(output, "cannot open", *stdin_file, errno);
    return {};
  }
  if (program.fd() < 0) {
    ReportFailure(output, "cannot start", program.path(), program.error());
    return {};
  }
  if (output == ProgramOutput::StandardError) streams.SendOutputToErrors();
  std::vector<char*> argv = ArgumentVector(program.path(), args);
  // The started program inherits a descriptor of what was checked (without
  // close-on-exec, above the standard streams) and is started by that descriptor's
  // name in /proc: the kernel looks up nothing by the program's own name, and an
  // interpreter opens its script by the same descriptor.
  Descriptor inherited(fcntl(program.fd(), F_DUPFD, STDERR_FILENO + 1));
  if (!inherited) {
    ReportFailure(output, "cannot start", program.path(), errno);
    return {};
  }
  const std::string by_descriptor = "/proc/self/fd/" + std::to_string(inherited.get());
  CleanSignalState signals;
  std::optional<KeyboardSignalsIgnored> ignored;
  if (KeyboardSignalsForProgram()) ignored.emplace();
  std::fflush(nullptr);
  pid_t pid = 0;
  int error = posix_spawn(&pid, by_descriptor.c_str(), streams.get(), signals.get(), argv.data(), environ);
  if (error == ENOENT && access("/proc/self/fd", F_OK) != 0) error = kNoProcFileSystem;
  if (error != 0) {
    ReportFailure(output, "cannot start", program.path(), error);
    return {};
  }
  return StatusOf(WaitForEnd(pid));
}

}  // namespace os
