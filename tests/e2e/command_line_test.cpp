#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/build_dirs.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"
#include "support/talvo_tmux.h"
#include "talvo_version.h"

namespace {

const std::string kTalvo = testing_support::TalvoProgram();
const std::string kPkzip = testing_support::ShippedPkzip();

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs argv without a terminal: standard input empty, output and errors apart.
Outcome RunWithoutTerminal(const std::vector<std::string>& argv) {
  testing_support::ChildOptions options;
  options.errors = testing_support::ChildOptions::Errors::kApart;
  testing_support::ChildResult result = testing_support::RunChild(argv, options);
  return {result.exit_code, result.output, result.errors};
}

struct Case {
  std::vector<std::string> args;
  int status;
  std::string out_has;  // empty: nothing on standard output
  std::string err_has;  // empty: nothing on standard error
};

constexpr int kUsage = 64;  // EX_USAGE: no run-time error ends with it

const Case kTalvoCases[] = {
    {{"--help"}, 0, "Usage: talvo [--help | --version]\n", ""},
    {{"-h"}, 0, "-V, --version  show the version and exit\n", ""},
    {{"--version"}, 0, "talvo " TALVO_VERSION "\nCopyright (C) 2026 The TALVO developers\n", ""},
    {{"-V"}, 0, "talvo " TALVO_VERSION "\n", ""},
    {{"--bogus"}, kUsage, "", "talvo: unexpected argument '--bogus' (usage: talvo [--help | --version])\n"},
    {{"ARCHIVE.ZIP"}, kUsage, "", "talvo: unexpected argument 'ARCHIVE.ZIP'"},
    {{"--help", "extra"}, kUsage, "", "talvo: unexpected argument 'extra'"},
    {{"--version", "--help"}, kUsage, "", "talvo: unexpected argument '--help'"},
    {{"-v"}, kUsage, "", "unexpected argument '-v'"},
    // The argument is repeated with every control character shown as "?": ESC and
    // CSI (C0, and C1 in UTF-8), a line end, DEL. Other characters stay.
    {{"x\033[2Jy"}, kUsage, "", "unexpected argument 'x?[2Jy'"},
    {{"a\u009b2Jb"}, kUsage, "", "unexpected argument 'a?2Jb'"},
    {{"two\nlines\x7f"}, kUsage, "", "unexpected argument 'two?lines?'"},
    {{"caf\u00e9 \u2591"}, kUsage, "", "unexpected argument 'caf\u00e9 \u2591'"},
    // The commands for scripts: each its own help (longer than the terminal: its
    // last lines are looked for), each its own usage errors.
    {{"wrap", "--help"}, 0, "lines (what fits is printed, the rest is dropped) or the text cannot be read;\n", ""},
    {{"add", "-h"},
     0,
     "were: it is passed on to a running archiver, and the command then ends with\n128 + the signal.\n",
     ""},
    {{"check", "--help"}, 0, "read (a message on standard error says why); 64 for a command line it does not\n", ""},
    {{"wrap", "A.TXT", "B.TXT"}, kUsage, "", "talvo wrap: more than one FILE (see talvo wrap --help)\n"},
    {{"wrap", "--width=40"}, kUsage, "", "talvo wrap: unknown option '--width' (see talvo wrap --help)\n"},
    {{"add"}, kUsage, "", "talvo add: no ARCHIVE.ZIP given (see talvo add --help)\n"},
    {{"add", "--sdi", "--both", "X.ZIP"}, kUsage, "", "talvo add: --sdi and --both exclude each other"},
    {{"add", "X.ZIP", "--text"}, kUsage, "", "talvo add: option '--text' needs a value"},
    {{"add", "--verify=yes", "X.ZIP"}, kUsage, "", "talvo add: option '--verify' takes no value"},
    {{"check"}, kUsage, "", "talvo check: no FILE given (see talvo check --help)\n"},
    {{"check", "-x", "F.DIZ"}, kUsage, "", "talvo check: unknown option '-x'"},
    {{"edit", "--help"}, 0, "for a run-time error, as in a job; 64 for a command line it does not take.\n", ""},
    {{"extract", "-h"}, 0, "says why); 64 for a command line it does not take; 128 + the signal when a\n", ""},
    {{"edit"}, kUsage, "", "talvo edit: no ARCHIVE.ZIP given (see talvo edit --help)\n"},
    {{"edit", "--sdi", "--both", "X.ZIP"}, kUsage, "", "talvo edit: --sdi and --both exclude each other"},
    {{"edit", "--text", "T", "X.ZIP"}, kUsage, "", "talvo edit: unknown option '--text'"},
    {{"extract"}, kUsage, "", "talvo extract: no ARCHIVE.ZIP given (see talvo extract --help)\n"},
    {{"extract", "A.ZIP", "B.ZIP"}, kUsage, "", "talvo extract: more than one ARCHIVE.ZIP"},
    {{"extract", "-"}, kUsage, "", "talvo extract: an archive is not read from standard input"},
    {{"extract", "--both", "A.ZIP"}, kUsage, "", "talvo extract: unknown option '--both'"},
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

// --help ends with where to report bugs: the address of the maintainer the build was
// given, or else the section of the installed README that says where to write (never
// an address made up for it); --version names the copyright holder and the licence,
// as the GNU coding standards have them.
TEST(CommandLine, HelpAndVersionEndTheUsualWay) {
  const struct {
    const char* option;
    std::string last_lines;
  } cases[] = {
      {"--help", "See talvo(1).\n" TALVO_HELP_BUG_LINE "\n"},
      {"--version",
       "Copyright (C) 2026 The TALVO developers\n"
       "License: Expat (MIT) <https://spdx.org/licenses/MIT.html>\n"
       "This is free software: you are free to change and redistribute it.\n"
       "There is NO WARRANTY, to the extent permitted by law.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    Outcome got = RunWithoutTerminal({kTalvo, c.option});
    EXPECT_EQ(got.status, 0);
    ASSERT_GE(got.out.size(), c.last_lines.size());
    EXPECT_EQ(got.out.substr(got.out.size() - c.last_lines.size()), c.last_lines) << got.out;
  }
  const std::string bug_line = TALVO_HELP_BUG_LINE;
  const std::string address = TALVO_BUG_ADDRESS;
  if (!address.empty()) {
    EXPECT_EQ(bug_line, "Report bugs to: " + address);
    EXPECT_NE(address.find('@'), std::string::npos) << "an address to write to";
  } else {
    EXPECT_EQ(bug_line.rfind("Report bugs: see \"Reporting bugs\" in /", 0), 0u) << bug_line;
    EXPECT_EQ(bug_line.substr(bug_line.size() - 29), "/share/doc/talvo/README.md.gz") << bug_line;
    // The section is on the user's page, the part of README.md that is installed.
    const std::string readme = testing_support::ReadBytes(testing_support::SourceDir() + "/README.md");
    const std::size_t section = readme.find("\n## Reporting bugs\n");
    ASSERT_NE(section, std::string::npos);
    EXPECT_LT(section, readme.find("<!-- end of the user's page"));
  }
}

class CommandLineOnATerminal : public testing_support::TalvoInTmux {};

TEST_F(CommandLineOnATerminal, TalvoAnswersWithoutTakingIt) {
  for (const Case& c : kTalvoCases) {
    SCOPED_TRACE(c.args.front());
    // The program starts once the pane shows the shell is there: output of a program
    // that ends before tmux reads the pane can be lost.
    Options options;
    options.args = c.args;
    options.ready_handshake = true;
    options.wait_for = "ready";
    ASSERT_NO_FATAL_FAILURE(Start(options));
    tmux_->SendKeys({"Enter"});
    EXPECT_EQ(ExitCodeWithTerminalRestored(), c.status);
    std::string expected = c.status == 0 ? c.out_has : c.err_has;
    expected = expected.substr(0, expected.find('\n'));
    EXPECT_TRUE(tmux_->WaitForText(expected)) << tmux_->Row(1);
    EXPECT_EQ(tmux_->Format("#{alternate_on}"), "0");
  }
}

// --version starts with "program (package) version", the line help2man reads; every
// other run starts with the banner.
TEST(CommandLine, PkzipAnswersHelpAndVersionInItsOwnStyle) {
  const std::string banner = "PKZIP.EXE  Create/Update Utility of TALVO  (zlib ";
  const std::string version = "PKZIP.EXE (TALVO) " TALVO_VERSION "\n";
  struct PkzipCase {
    std::vector<std::string> args;
    int status;
    std::string out_starts;
    std::string out_has;  // empty: nothing more to look for
    std::string err_has;  // empty: nothing on standard error
  } cases[] = {
      {{"--help"}, 0, banner, "Usage:  PKZIP.EXE -a[!] zipfile file...", ""},
      {{"-h"}, 0, banner, "16 bad parameters", ""},
      {{"--version"}, 0, version + banner, "", ""},
      {{"-V"}, 0, version + banner, "", ""},
      // Its other command lines are as they were: these are bad parameters.
      {{"-h", "X.ZIP"}, 16, banner, "", "Bad or illegal parameter: -h"},
      {{"--verbose"}, 16, banner, "", "Bad or illegal parameter: --verbose"},
      {{"--version", "X.ZIP"}, 16, banner, "", "Bad or illegal parameter: --version"},
  };
  for (const PkzipCase& c : cases) {
    std::vector<std::string> argv = {kPkzip};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Outcome got = RunWithoutTerminal(argv);
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.out.rfind(c.out_starts, 0), 0u) << got.out;
    EXPECT_NE(got.out.find(c.out_has), std::string::npos) << got.out;
    if (c.err_has.empty()) {
      EXPECT_EQ(got.err, "");
    } else {
      EXPECT_NE(got.err.find(c.err_has), std::string::npos) << got.err;
    }
  }
}

}  // namespace
