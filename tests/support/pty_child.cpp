#include "support/pty_child.h"

namespace testing_support {

PtyChild::PtyChild(int width, int height, const std::function<int(int report_fd)>& body) {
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

PtyChild::~PtyChild() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {master_, slave_, report_, stderr_})
    if (fd >= 0) close(fd);
}

void PtyChild::Type(std::string_view bytes) const {
  ssize_t ignored = write(master_, bytes.data(), bytes.size());
  (void)ignored;
}

void PtyChild::Resize(int width, int height) const {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(width);
  size.ws_row = static_cast<unsigned short>(height);
  ioctl(master_, TIOCSWINSZ, &size);
}

bool PtyChild::TypeAtOnce(std::string_view bytes) {
  kill(pid_, SIGSTOP);
  int status = 0;
  waitpid(pid_, &status, WUNTRACED);
  Type(bytes);
  bool queued = WaitFor([&] { return UnreadInput() == static_cast<int>(bytes.size()); });
  kill(pid_, SIGCONT);
  return queued && WaitFor([&] { return UnreadInput() == 0; });
}

int PtyChild::UnreadInput() const {
  int count = 0;
  ioctl(slave_, FIONREAD, &count);
  return count;
}

termios PtyChild::Modes() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

bool PtyChild::WaitFor(const std::function<bool()>& condition, int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (condition()) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    Pump(static_cast<int>(std::min<long long>(left.count(), 20)));
  }
}

bool PtyChild::WaitForOutput(std::string_view text, int timeout_ms) {
  return WaitFor([&] { return output_.find(text) != std::string::npos; }, timeout_ms);
}

bool PtyChild::WaitForReport(std::string_view line, int timeout_ms) {
  std::string wanted = "\n" + std::string(line) + "\n";
  return WaitFor([&] { return ("\n" + reports_).find(wanted) != std::string::npos; }, timeout_ms);
}

std::optional<int> PtyChild::WaitForExit(int timeout_ms) {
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

int PtyChild::RunBody(const std::function<int(int)>& body, int report_fd) noexcept { return body(report_fd); }

bool PtyChild::Pump(int timeout_ms) {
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

void Report(int report_fd, const std::string& line) {
  std::string text = line + "\n";
  ssize_t ignored = write(report_fd, text.data(), text.size());
  (void)ignored;
}

char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::ostringstream read;
  read << stat.rdbuf();
  const std::string text = read.str();
  std::size_t end = text.rfind(')');
  return end != std::string::npos && end + 2 < text.size() ? text[end + 2] : '?';
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

}  // namespace testing_support
