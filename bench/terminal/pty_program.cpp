#include "terminal/pty_program.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace bench {
namespace {

int MsSince(Clock::time_point t) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

}  // namespace

PtyProgram::PtyProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env, int width,
                       int height) {
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(width);
  size.ws_row = static_cast<unsigned short>(height);
  started_ = Clock::now();
  last_byte_ = started_;
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
}

PtyProgram::~PtyProgram() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool PtyProgram::ReadSome(int timeout_ms) {
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, timeout_ms) <= 0) return false;
  char buffer[65536];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  last_byte_ = Clock::now();
  output_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

bool PtyProgram::ReadUntilQuiet(std::string_view marker, int quiet_ms, int timeout_ms) {
  Clock::time_point begin = Clock::now();
  std::size_t search_from = output_.size();
  for (;;) {
    int left = timeout_ms - MsSince(begin);
    if (left <= 0) return false;
    bool seen = output_.find(marker, search_from) != std::string::npos;
    if (seen && MsSince(last_byte_) >= quiet_ms) return true;
    int wait = seen ? std::max(0, quiet_ms - MsSince(last_byte_)) : left;
    ReadSome(std::min(wait, left));
  }
}

void PtyProgram::Type(std::string_view bytes) {
  ssize_t ignored = write(master_, bytes.data(), bytes.size());
  (void)ignored;
  last_byte_ = Clock::now();  // quiet periods count from the key
}

std::optional<rusage> PtyProgram::WaitForEnd(int timeout_ms) {
  Clock::time_point begin = Clock::now();
  while (MsSince(begin) < timeout_ms) {
    int status = 0;
    rusage usage{};
    if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
      ended_ = true;
      exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return usage;
    }
    ReadSome(5);  // keep draining so that the program never blocks on output
  }
  return std::nullopt;
}

}  // namespace bench
