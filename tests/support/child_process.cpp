#include "support/child_process.h"

namespace testing_support {

void DropPrivileges() {
  if (::geteuid() != 0) return;
  if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) std::abort();
}

int ExitCodeOf(int wait_status) {
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

int WaitForChild(pid_t pid) {
  int status = 0;
  for (;;) {
    if (::waitpid(pid, &status, 0) == pid) return ExitCodeOf(status);
    if (errno != EINTR) return -1;
  }
}

namespace child_process_detail {

void Prepare(const ChildOptions& options) {
  if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
  if (options.file_size_limit > 0) {
    const rlimit limit{static_cast<rlim_t>(options.file_size_limit), static_cast<rlim_t>(options.file_size_limit)};
    ::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
  }
  if (options.ignored_signal != 0) ::signal(options.ignored_signal, SIG_IGN);
}

namespace {

std::FILE* FileHolding(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return nullptr;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fflush(file);
  std::rewind(file);
  return file;
}

// Without moving the file's offset, which a running child shares.
std::string ReadWritten(std::FILE* file) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; (got = ::pread(fileno(file), buffer, sizeof buffer, static_cast<off_t>(bytes.size()))) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(got));
  return bytes;
}

[[noreturn]] void Exec(const std::vector<std::string>& argv, const ChildOptions& options) {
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

}  // namespace
}  // namespace child_process_detail

RunningChild::RunningChild(const std::vector<std::string>& argv, const ChildOptions& options) {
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

RunningChild::~RunningChild() {
  if (pid_ > 0 && !exit_code_) {
    ::kill(pid_, SIGKILL);
    WaitForChild(pid_);
  }
  for (std::FILE* file : {input_, output_, errors_})
    if (file != nullptr) std::fclose(file);
}

std::string RunningChild::Output() const {
  return output_ != nullptr ? child_process_detail::ReadWritten(output_) : "";
}

std::string RunningChild::Errors() const {
  return errors_ != nullptr ? child_process_detail::ReadWritten(errors_) : "";
}

std::optional<int> RunningChild::WaitForExit(int timeout_ms) {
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

ChildResult RunningChild::Finish() {
  ChildResult result;
  result.exit_code = WaitForExit(-1).value_or(-1);
  result.output = Output();
  result.errors = Errors();
  return result;
}

ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options) {
  return RunningChild(argv, options).Finish();
}

}  // namespace testing_support
