#pragma once

// Runs of PKZIP.EXE under strace: reading its log, and what the tests need to stop a
// run at a chosen system call.

#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pkzip_fixture.h"
#include "support/child_process.h"

namespace pkzip_test {

// Every call with which an update changes a file, a name or a lock, and the end of the
// run. A run stopped on entry to each of these in turn is left in every state that the
// update passes through on disk. close is not among them: closing changes nothing on
// disk (the kernel closes a killed run's files anyway), and how often the sanitizer's
// start-up calls it varies from run to run, so its n-th call is no fixed point.
inline const std::string kChangingCalls =
    "openat,flock,write,pwrite64,copy_file_range,ftruncate,fchmod,fchown,fsync,linkat,rename,renameat,renameat2,"
    "unlink,unlinkat,exit_group";

struct SystemCall {
  std::string name;
  int ordinal = 0;  // 1 for the first call of this name in the run, as strace's "when=" counts
  std::string line;
};

// The calls in a log that strace wrote with -o (one process, no -f).
inline std::vector<SystemCall> ReadTrace(const std::string& log) {
  std::vector<SystemCall> calls;
  std::map<std::string, int> seen;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const auto paren = line.find('(');
    if (paren == std::string::npos || line.starts_with("---") || line.starts_with("+++")) continue;
    const std::string name = line.substr(0, paren);
    calls.push_back({name, ++seen[name], line});
  }
  return calls;
}

// The strace arguments that make the O_TMPFILE open of a run of `args` fail, as a file
// system without unnamed files answers it: the n-th openat of a probe run of the same
// command. The probe's change to `archive` is undone.
inline std::vector<std::string> ForcedNamedTemporary(const PkzipTest& test, const std::vector<std::string>& args,
                                                     const std::string& input, const std::string& archive) {
  const bool existed = std::filesystem::exists(test.Path(archive));
  const std::string before = existed ? test.ReadFile(archive) : "";
  const ChildResult probe =
      test.TracedPkzip({"-o", test.Path("probe.log"), "-e", "trace=openat"}, args, WithInput(input));
  EXPECT_EQ(probe.exit_code, 0) << probe.output;
  std::filesystem::remove(test.Path(archive));
  if (existed) test.WriteFile(archive, before);
  for (const SystemCall& call : ReadTrace(test.ReadFile("probe.log")))
    if (call.line.find("O_TMPFILE") != std::string::npos)
      return {"-e", "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(call.ordinal)};
  ADD_FAILURE() << "no O_TMPFILE open in the trace";
  return {};
}

// Whether strace can trace a child here; `why` says what stops it otherwise (ptrace
// forbidden, as some containers and Yama's settings do).
inline bool CanTrace(std::string& why) {
  const testing_support::ChildResult probe = testing_support::RunChild({"strace", "-qq", "-o", "/dev/null", "true"});
  why = probe.output;
  return probe.exit_code == 0;
}

// Polls `condition` every few milliseconds for up to testing_support::kWaitMs.
inline bool WaitUntil(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::kWaitMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    const timespec pause{0, 5'000'000};
    nanosleep(&pause, nullptr);
  }
  return true;
}

// The process that strace (`tracer`) started: the one whose parent it is.
inline pid_t TracedChildOf(pid_t tracer) {
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return -1;
  pid_t found = -1;
  while (const dirent* entry = readdir(processes)) {
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...; comm may hold blanks and parentheses.
    const auto end_of_name = line.rfind(')');
    if (end_of_name == std::string::npos) continue;
    std::istringstream fields(line.substr(end_of_name + 1));
    char state = 0;
    pid_t parent = 0;
    if (fields >> state >> parent && parent == tracer) found = static_cast<pid_t>(std::stol(entry->d_name));
  }
  closedir(processes);
  return found;
}

}  // namespace pkzip_test
