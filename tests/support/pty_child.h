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
  PtyChild(int width, int height, const std::function<int(int report_fd)>& body) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(width);
    size.ws_row = static_cast<unsigned short>(height);
    openpty(&master_, &slave_, nullptr, nullptr, &size);
    tcgetattr(slave_, &initial_modes_);
    int report[2], err[2];
    if (pipe(report) != 0 || pipe(err) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(master_);
      close(report[0]);
      close(err[0]);
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, STDIN_FILENO);
      dup2(slave_, STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      close(slave_);
      close(err[1]);
      _exit(RunBody(body, report[1]));
    }
    close(report[1]);
    close(err[1]);
    report_ = report[0];
    stderr_ = err[0];
  }

  ~PtyChild() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {master_, slave_, report_, stderr_})
      if (fd >= 0) close(fd);
  }

  pid_t pid() const { return pid_; }
  int slave() const { return slave_; }
  const termios& initial_modes() const { return initial_modes_; }
  const std::string& output() const { return output_; }
  const std::string& reports() const { return reports_; }
  const std::string& stderr_text() const { return stderr_text_; }

  void Type(std::string_view bytes) const {
    ssize_t ignored = write(master_, bytes.data(), bytes.size());
    (void)ignored;
  }

  void Resize(int width, int height) const {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(width);
    size.ws_row = static_cast<unsigned short>(height);
    ioctl(master_, TIOCSWINSZ, &size);
  }

  // Types bytes while the child is stopped, so that all of them have reached the
  // terminal's input queue before it reads again; returns once it has read them.
  bool TypeAtOnce(std::string_view bytes) {
    kill(pid_, SIGSTOP);
    int status = 0;
    waitpid(pid_, &status, WUNTRACED);
    Type(bytes);
    bool queued = WaitFor([&] { return UnreadInput() == static_cast<int>(bytes.size()); });
    kill(pid_, SIGCONT);
    return queued && WaitFor([&] { return UnreadInput() == 0; });
  }

  // Bytes typed but not yet read by the child.
  int UnreadInput() const {
    int count = 0;
    ioctl(slave_, FIONREAD, &count);
    return count;
  }

  termios Modes() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes;
  }

  bool WaitFor(const std::function<bool()>& condition, int timeout_ms = kWaitMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (condition()) return true;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      Pump(static_cast<int>(std::min<long long>(left.count(), 20)));
    }
  }

  bool WaitForOutput(std::string_view text, int timeout_ms = kWaitMs) {
    return WaitFor([&] { return output_.find(text) != std::string::npos; }, timeout_ms);
  }

  // Waits for a whole report line.
  bool WaitForReport(std::string_view line, int timeout_ms = kWaitMs) {
    std::string wanted = "\n" + std::string(line) + "\n";
    return WaitFor([&] { return ("\n" + reports_).find(wanted) != std::string::npos; }, timeout_ms);
  }

  // The raw wait status once the child has ended.
  std::optional<int> WaitForExit(int timeout_ms = kWaitMs) {
    WaitFor(
        [&] {
          int status = 0;
          if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
          return status_.has_value();
        },
        timeout_ms);
    // All the child wrote before it ended, however much the terminal still holds.
    if (status_)
      while (Pump(0)) {
      }
    return status_;
  }

 private:
  // An exception leaving the body ends the child through std::terminate instead of
  // unwinding into the test framework's copy in the child.
  static int RunBody(const std::function<int(int)>& body, int report_fd) noexcept { return body(report_fd); }

  // Reads what is there within timeout_ms; true when anything was read.
  bool Pump(int timeout_ms) {
    pollfd fds[3] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}, {stderr_, POLLIN, 0}};
    if (poll(fds, 3, timeout_ms) <= 0) return false;
    std::string* sinks[3] = {&output_, &reports_, &stderr_text_};
    bool read_any = false;
    for (int i = 0; i < 3; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) continue;
      sinks[i]->append(buffer, static_cast<std::size_t>(n));
      read_any = true;
    }
    return read_any;
  }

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
inline void Report(int report_fd, const std::string& line) {
  std::string text = line + "\n";
  ssize_t ignored = write(report_fd, text.data(), text.size());
  (void)ignored;
}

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
inline char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::ostringstream read;
  read << stat.rdbuf();
  const std::string text = read.str();
  std::size_t end = text.rfind(')');
  return end != std::string::npos && end + 2 < text.size() ? text[end + 2] : '?';
}

inline bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

}  // namespace testing_support
