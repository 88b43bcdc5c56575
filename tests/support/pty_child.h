#pragma once

// A child process on a fresh pseudo-terminal: the test side keeps the master (to
// type and to read what the child writes) and the slave (to look at the terminal
// modes and at unread input), and a report pipe on which the child writes lines.
// Every wait has a timeout and keeps draining the child's output.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "support/child_process.h"

namespace testing_support {

class PtyChild {
 public:
  // body runs in the child with the pty as its controlling terminal and as
  // standard input and output; its result is the child's exit code. stderr goes to
  // a pipe that stderr_text() collects.
  PtyChild(int width, int height, const std::function<int(int report_fd)>& body);

  ~PtyChild();

  pid_t pid() const { return pid_; }
  int slave() const { return slave_; }
  const termios& initial_modes() const { return initial_modes_; }
  const std::string& output() const { return output_; }
  const std::string& reports() const { return reports_; }
  const std::string& stderr_text() const { return stderr_text_; }

  void Type(std::string_view bytes) const;

  void Resize(int width, int height) const;

  // Types bytes while the child is stopped, so that all of them have reached the
  // terminal's input queue before it reads again; returns once it has read them.
  bool TypeAtOnce(std::string_view bytes);

  // Bytes typed but not yet read by the child.
  int UnreadInput() const;

  termios Modes() const;

  bool WaitFor(const std::function<bool()>& condition, int timeout_ms = kWaitMs);

  bool WaitForOutput(std::string_view text, int timeout_ms = kWaitMs);

  // Waits for a whole report line.
  bool WaitForReport(std::string_view line, int timeout_ms = kWaitMs);

  // The raw wait status once the child has ended.
  std::optional<int> WaitForExit(int timeout_ms = kWaitMs);

 private:
  // An exception leaving the body ends the child through std::terminate instead of
  // unwinding into the test framework's copy in the child.
  static int RunBody(const std::function<int(int)>& body, int report_fd) noexcept;

  // Reads what is there within timeout_ms; true when anything was read.
  bool Pump(int timeout_ms);

  int master_ = -1;
  int slave_ = -1;
  int report_ = -1;
  int stderr_ = -1;
  pid_t pid_ = -1;
  termios initial_modes_{};
  std::optional<int> status_;
  std::string output_;
  std::string reports_;
  std::string stderr_text_;
};

// A line on the report pipe, for the test side's WaitForReport.
void Report(int report_fd, const std::string& line);

// In a PtyChild's body, what a shell does with a job: runs job() in a child of
// its own process group in the terminal's foreground (the body stays in the
// session, so that a stop signal really stops the job), reports "job <pid>", waits
// for the job and gives its exit code (128 + N when signal N ended it). The job
// starts only once it is in the foreground.
template <typename Job>
int RunAsForegroundJob(int report_fd, Job job) {
  int go[2];
  if (pipe(go) != 0) return 3;
  pid_t pid = fork();
  if (pid == 0) {
    close(go[1]);
    char byte;
    if (read(go[0], &byte, 1) != 1) _exit(3);
    _exit(job());
  }
  close(go[0]);
  setpgid(pid, pid);
  signal(SIGTTOU, SIG_IGN);
  tcsetpgrp(STDIN_FILENO, pid);
  Report(report_fd, "job " + std::to_string(pid));
  if (write(go[1], "g", 1) != 1) return 3;
  return WaitForChild(pid);
}

// The state letter of /proc/<pid>/stat ('T' stopped, 'S' sleeping, ...), '?' when
// there is no such process.
char ProcessState(pid_t pid);

bool SameModes(const termios& a, const termios& b);

}  // namespace testing_support
