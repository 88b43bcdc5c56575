#include "support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace pkzip_test {
namespace {

constexpr uid_t kNobody = 65534;

std::FILE* FileHolding(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return nullptr;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fflush(file);
  std::rewind(file);
  return file;
}

[[noreturn]] void BecomeChild(const std::vector<std::string>& argv, const ChildOptions& options, int in, int out) {
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(out, STDERR_FILENO);
  if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
  if (options.file_size_limit > 0) {
    const rlimit limit{static_cast<rlim_t>(options.file_size_limit), static_cast<rlim_t>(options.file_size_limit)};
    signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  }
  // A program named by its path is opened while still privileged: it may lie where
  // nobody cannot reach it (a build directory in root's private home).
  const bool drop = options.unprivileged && geteuid() == 0;
  const int program = drop && argv[0].find('/') != std::string::npos ? open(argv[0].c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (drop && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(126);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  if (program >= 0) fexecve(program, args.data(), environ);
  execvp(args[0], args.data());
  _exit(127);
}

std::string ReadAll(std::FILE* file) {
  std::rewind(file);
  std::string bytes;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
  return bytes;
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options) {
  ChildResult result;
  std::FILE* input = FileHolding(options.input);
  std::FILE* output = std::tmpfile();
  if (input == nullptr || output == nullptr) return result;
  const int in = options.input_fd >= 0 ? options.input_fd : fileno(input);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) BecomeChild(argv, options, in, fileno(output));
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid)
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.output = ReadAll(output);
  std::fclose(input);
  std::fclose(output);
  return result;
}

}  // namespace pkzip_test
