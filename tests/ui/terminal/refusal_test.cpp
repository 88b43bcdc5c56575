#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/build_dirs.h"
#include "support/case_name.h"
#include "support/pty_child.h"

namespace {

using testing_support::PtyChild;
using testing_support::SameModes;

const std::string kTalvo = testing_support::TalvoProgram();

struct RefusalCase {
  const char* name;
  const char* term;
  bool stdin_from_null;
  bool stdout_to_null;
  const char* reason;
};

// The program on a pseudo-terminal, with standard input or output replaced by
// /dev/null and TERM as given.
int RunTalvo(const RefusalCase& c) {
  setenv("TERM", c.term, 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  int null_fd = open("/dev/null", O_RDWR);
  if (c.stdin_from_null) dup2(null_fd, STDIN_FILENO);
  if (c.stdout_to_null) dup2(null_fd, STDOUT_FILENO);
  execl(kTalvo.c_str(), kTalvo.c_str(), static_cast<char*>(nullptr));
  return 127;
}

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, OneLineExitCodeOneTerminalUntouched) {
  const RefusalCase& c = GetParam();
  PtyChild child(80, 25, [&c](int) { return RunTalvo(c); });
  std::optional<int> status = child.WaitForExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  const std::string& err = child.stderr_text();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.back(), '\n');
  EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  EXPECT_EQ(child.output(), "") << "nothing reaches the terminal";
  EXPECT_TRUE(SameModes(child.Modes(), child.initial_modes()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(RefusalCase{"StdinNotATerminal", "xterm-256color", true, false, "standard input"},
                      RefusalCase{"StdoutNotATerminal", "xterm-256color", false, true, "standard output"},
                      RefusalCase{"UnknownTerminalType", "no-such-terminal", false, false, "no-such-terminal"},
                      RefusalCase{"NoTerminalType", "", false, false, "TERM"},
                      // The terminal type is repeated by the console rule: its
                      // controls (C0, C1 in UTF-8, a raw C1 byte) are shown as "?".
                      RefusalCase{"ControlsInTheTerminalType",
                                  "x\x1b]0;t\x07\xc2\x9b"
                                  "2J\x9b"
                                  "7m",
                                  false, false, "unknown terminal type \"x?]0;t??2J?7m\"\n"}),
    testing_support::CaseName());

}  // namespace
