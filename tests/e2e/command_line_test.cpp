#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/tmux_session.h"
#include "talvo_version.h"

namespace {

using testing_support::TmuxSession;

const std::string kTalvo = std::string(TALVO_BINARY_DIR) + "/bin/talvo";
const std::string kPkzip = std::string(TALVO_BINARY_DIR) + "/lib/talvo/PKZIP.EXE";

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs argv without a terminal: standard input /dev/null, output and errors in pipes.
Outcome RunWithoutTerminal(const std::vector<std::string>& argv) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Outcome outcome;
  auto drain = [](int fd, std::string& into) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) into.append(buffer, static_cast<std::size_t>(n));
    close(fd);
  };
  drain(out[0], outcome.out);  // the answers are short: the error pipe cannot fill meanwhile
  drain(err[0], outcome.err);
  int status = 0;
  waitpid(pid, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

struct Case {
  std::vector<std::string> args;
  int status;
  std::string out_has;  // empty: nothing on standard output
  std::string err_has;  // empty: nothing on standard error
};

const Case kTalvoCases[] = {
    {{"--help"}, 0, "Usage: talvo [--help | --version]\n", ""},
    {{"-h"}, 0, "-V, --version  show the version and exit\n", ""},
    {{"--version"}, 0, "talvo " TALVO_VERSION "\n", ""},
    {{"-V"}, 0, "talvo " TALVO_VERSION "\n", ""},
    {{"--bogus"}, 2, "", "talvo: unexpected argument '--bogus' (usage: talvo [--help | --version])\n"},
    {{"ARCHIVE.ZIP"}, 2, "", "talvo: unexpected argument 'ARCHIVE.ZIP'"},
    {{"--help", "extra"}, 2, "", "talvo: unexpected argument 'extra'"},
    {{"-v"}, 2, "", "unexpected argument '-v'"},
};

TEST(CommandLine, TalvoAnswersWithoutATerminal) {
  for (const Case& c : kTalvoCases) {
    std::vector<std::string> argv = {kTalvo};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Outcome got = RunWithoutTerminal(argv);
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(got.status, c.status);
    if (c.out_has.empty()) {
      EXPECT_EQ(got.out, "");
    } else {
      EXPECT_NE(got.out.find(c.out_has), std::string::npos) << got.out;
    }
    if (c.err_has.empty()) {
      EXPECT_EQ(got.err, "");
    } else {
      EXPECT_NE(got.err.find(c.err_has), std::string::npos) << got.err;
      EXPECT_EQ(got.err.find('\n'), got.err.size() - 1) << "one line";
    }
  }
  // With no arguments the full-screen program still wants its terminal.
  Outcome plain = RunWithoutTerminal({kTalvo});
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.err, "talvo: standard input is not a terminal\n");
}

TEST(CommandLine, TalvoAnswersOnATerminalWithoutTakingIt) {
  testing_support::ScratchDir scratch;
  for (const Case& c : kTalvoCases) {
    // The program starts once the pane shows the shell is there: output of a program
    // that ends before tmux reads the pane can be lost.
    std::string command = "echo ready; read -r go; exec '" + kTalvo + "'";
    for (const std::string& a : c.args) command += " '" + a + "'";
    TmuxSession::Options options;
    options.command = command;
    options.env = {{"HOME", scratch.path()}};
    TmuxSession tmux(options);
    ASSERT_TRUE(tmux.started());
    SCOPED_TRACE(c.args.front());
    ASSERT_TRUE(tmux.WaitForText("ready"));
    tmux.SendKeys({"Enter"});
    EXPECT_EQ(tmux.WaitForExit(), c.status);
    std::string expected = c.status == 0 ? c.out_has : c.err_has;
    expected = expected.substr(0, expected.find('\n'));
    EXPECT_TRUE(tmux.WaitForText(expected)) << tmux.Row(1);
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  }
}

TEST(CommandLine, PkzipAnswersHelpAndVersionInItsOwnStyle) {
  const Case cases[] = {
      {{"--help"}, 0, "Usage:  PKZIP.EXE -a[!] zipfile file...", ""},
      {{"-h"}, 0, "16 bad parameters", ""},
      {{"--version"}, 0, "Version " TALVO_VERSION ", shipped with TALVO\n", ""},
      {{"-V"}, 0, "Version " TALVO_VERSION, ""},
      // Its other command lines are as they were: these are bad parameters.
      {{"-h", "X.ZIP"}, 16, "", "Bad or illegal parameter: -h"},
      {{"--verbose"}, 16, "", "Bad or illegal parameter: --verbose"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {kPkzip};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Outcome got = RunWithoutTerminal(argv);
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.out.rfind("PKZIP.EXE  Create/Update Utility of TALVO", 0), 0u) << "banner first";
    if (!c.out_has.empty()) {
      EXPECT_NE(got.out.find(c.out_has), std::string::npos) << got.out;
    }
    if (c.err_has.empty()) {
      EXPECT_EQ(got.err, "");
    } else {
      EXPECT_NE(got.err.find(c.err_has), std::string::npos) << got.err;
    }
  }
}

}  // namespace
