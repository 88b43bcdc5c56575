#include "os/process.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "os/console.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"
#include "support/stdout_capture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::StdoutCapture;

// A fresh empty directory that is also the current directory for the test's length.
class ProcessTest : public ::testing::Test {
 protected:
  os::FileSystem files;

  std::string InDir(const std::string& name) const { return (dir_ / name).string(); }
  void WriteFile(const std::string& name, const std::string& text) const {
    std::ofstream(InDir(name), std::ios::binary) << text;
  }
  std::string ReadFile(const std::string& name) const { return testing_support::ReadBytes(InDir(name)); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    return names;
  }

  // Runs through the real starter and gives back what reached standard output.
  std::string RunCaptured(const std::string& program, const std::vector<std::string>& args,
                          const std::string* stdin_file = nullptr) {
    StdoutCapture capture;
    os::SpawnStarter(files).Run(os::CheckedProgram::Find(program), args, stdin_file);
    return capture.Take();
  }

  testing_support::ScratchDir scratch_;
  fs::path dir_ = scratch_.path();
};

TEST_F(ProcessTest, StandardInputComesFromTheFile) {
  WriteFile("COMMENT.DIZ", "Uploaded by the sysop\r\nsecond line\r\n");
  std::string input = InDir("COMMENT.DIZ");
  EXPECT_EQ(RunCaptured("/bin/cat", {}, &input), "Uploaded by the sysop\r\nsecond line\r\n");
}

TEST_F(ProcessTest, EveryArgumentArrivesWholeAndNothingElseRuns) {
  const std::vector<std::string> args = {"/files/my upload.zip",
                                         "it's \"quoted\"",
                                         "a;touch semicolon",
                                         "$(touch dollar)",
                                         "`touch backtick`",
                                         "> redirected",
                                         "*",
                                         "",
                                         "-z"};
  std::vector<std::string> printf_args = {"[%s]\\n"};
  printf_args.insert(printf_args.end(), args.begin(), args.end());
  std::string expected;
  for (const std::string& arg : args) expected += "[" + arg + "]\n";

  EXPECT_EQ(RunCaptured("/usr/bin/printf", printf_args), expected);
  EXPECT_TRUE(Entries().empty()) << Entries().front();
}

TEST_F(ProcessTest, ReturnsOnlyAfterTheProgramEnded) {
  RunCaptured("/bin/sh", {"-c", "sleep 0.2; echo finished > done"});
  EXPECT_EQ(ReadFile("done"), "finished\n");
}

TEST_F(ProcessTest, AProgramThatCannotStartLeavesOneLine) {
  WriteFile("PKZIP.EXE", "not a program");  // no execute permission
  struct Case {
    std::string program;
    std::string reason;
  } cases[] = {
      {InDir("missing/PKZIP.EXE"), "No such file or directory"},
      {InDir("PKZIP.EXE"), "Permission denied"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunCaptured(c.program, {"-a", "x.zip"}), "talvo: cannot start " + c.program + ": " + c.reason + "\n");
  }
}

// RunForStatus tells how the program ended, and with ProgramOutput::StandardError
// leaves standard output (data of the caller's own) untouched, the line about a
// failed start included.
TEST_F(ProcessTest, TellsHowTheProgramEndedAndKeepsStandardOutputFree) {
  struct Case {
    std::vector<std::string> args;
    os::ProgramStatus status;
  } cases[] = {
      {{"-c", "echo out; echo err >&2"}, {true, 0, 0}},
      {{"-c", "echo out; exit 12"}, {true, 12, 0}},
      {{"-c", "echo out; kill -TERM $$"}, {true, 0, SIGTERM}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    StdoutCapture capture;
    os::ProgramStatus got = os::SpawnStarter(files).RunForStatus(os::CheckedProgram::Find("/bin/sh"), c.args, nullptr,
                                                                 os::ProgramOutput::StandardError);
    EXPECT_EQ(capture.Take(), "");
    EXPECT_EQ(got.started, c.status.started);
    EXPECT_EQ(got.exit_code, c.status.exit_code);
    EXPECT_EQ(got.signal, c.status.signal);
  }
  StdoutCapture capture;
  os::ProgramStatus missing = os::SpawnStarter(files).RunForStatus(os::CheckedProgram::Find(InDir("PKZIP.EXE")), {},
                                                                   nullptr, os::ProgramOutput::StandardError);
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(capture.Take(), "");
  // On the console, as the full-screen job starts it, the same program's output stays there.
  EXPECT_EQ(RunCaptured("/bin/sh", {"-c", "echo out; exit 12"}), "out\n");
}

TEST_F(ProcessTest, AMissingInputFileStartsNothing) {
  std::string input = InDir("COMMENT.DIZ");
  EXPECT_EQ(RunCaptured("/usr/bin/touch", {InDir("started")}, &input),
            "talvo: cannot open " + input + ": No such file or directory\n");
  EXPECT_TRUE(Entries().empty());
}

// In a directory others may write, another user's program (PKZIP.EXE of the
// archiver directory) does not run, and another user's COMMENT.DIZ, or link to one,
// is not read; the console line says why.
TEST_F(ProcessTest, AnotherUsersProgramOrInputWhereOthersMayWriteIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root (chown)";
  struct Case {
    const char* name;
    mode_t mode;  // the directory's
    bool program_of_other;
    bool input_of_other;
    bool input_link;
    bool runs;
  } cases[] = {
      {"another user's program, anyone may write there", 0777, true, false, false, false},
      {"another user's program, anyone may write there, sticky", 01777, true, false, false, false},
      {"another user's program, its group may write there", 0775, true, false, false, false},
      {"another user's program, only its owner may write there", 0755, true, false, false, true},
      {"the user's own program, anyone may write there", 0777, false, false, false, true},
      {"another user's COMMENT.DIZ, anyone may write there", 0777, false, true, false, false},
      {"another user's link to a COMMENT.DIZ, anyone may write there", 0777, false, true, true, false},
      {"another user's COMMENT.DIZ, only its owner may write there", 0755, false, true, false, true},
  };
  const std::string program = InDir("pk/PKZIP.EXE");
  const std::string input = InDir("pk/COMMENT.DIZ");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "pk");
    testing_support::MakeDir(InDir("pk"));
    WriteFile("pk/PKZIP.EXE", "#!/bin/sh\necho ran\nexec cat\n");
    ::chmod(program.c_str(), 0755);
    WriteFile("comment.txt", "the comment\n");
    if (c.input_link) {
      fs::create_symlink("../comment.txt", input);
    } else {
      WriteFile("pk/COMMENT.DIZ", "the comment\n");
    }
    if (c.program_of_other) {
      ASSERT_EQ(::chown(program.c_str(), testing_support::kNobody, testing_support::kNobody), 0);
    }
    if (c.input_of_other) {
      ASSERT_EQ(::lchown(input.c_str(), testing_support::kNobody, testing_support::kNobody), 0);
    }
    ::chmod(InDir("pk").c_str(), c.mode);
    const std::string refused = c.program_of_other ? "talvo: cannot start " + program : "talvo: cannot open " + input;
    EXPECT_EQ(RunCaptured(program, {}, &input),
              c.runs ? "ran\nthe comment\n" : refused + ": Owned by another user in a directory others may write\n");
  }
}

// Nor does anything behind another user's directory in such a directory, reached
// directly or through a link of the user's own.
TEST_F(ProcessTest, NothingBehindAnotherUsersDirectoryWhereOthersMayWriteRunsOrIsRead) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a directory to another user needs root (chown)";
  testing_support::MakeDir(InDir("shared"), 01777);
  testing_support::MakeDir(InDir("shared/theirs"), 0755);
  WriteFile("shared/theirs/PKZIP.EXE", "#!/bin/sh\necho ran\n");
  ::chmod(InDir("shared/theirs/PKZIP.EXE").c_str(), 0755);
  WriteFile("shared/theirs/COMMENT.DIZ", "their comment\n");
  ASSERT_EQ(::chown(InDir("shared/theirs").c_str(), testing_support::kNobody, testing_support::kNobody), 0);
  fs::create_symlink(InDir("shared/theirs/COMMENT.DIZ"), InDir("MINE.DIZ"));
  const std::string why = ": Another user's directory or link on its path, in a directory others may write\n";
  const std::string program = InDir("shared/theirs/PKZIP.EXE");
  EXPECT_EQ(RunCaptured(program, {}), "talvo: cannot start " + program + why);
  for (const std::string& input : {InDir("shared/theirs/COMMENT.DIZ"), InDir("MINE.DIZ")}) {
    EXPECT_EQ(RunCaptured("/bin/cat", {}, &input), "talvo: cannot open " + input + why);
  }
}

// The program that runs is the file that was found, whatever its name leads to by the
// time it starts; an interpreted one is read from the same file.
TEST_F(ProcessTest, TheProgramThatRunsIsTheOneThatWasFound) {
  WriteFile("PKZIP.EXE", "#!/bin/sh\necho the one found\n");
  ::chmod(InDir("PKZIP.EXE").c_str(), 0755);
  const os::CheckedProgram found = os::CheckedProgram::Find(InDir("PKZIP.EXE"));
  ASSERT_EQ(found.error(), 0);
  ASSERT_EQ(::rename(InDir("PKZIP.EXE").c_str(), InDir("OLD.EXE").c_str()), 0);
  WriteFile("PKZIP.EXE", "#!/bin/sh\necho put in its place\n");
  ::chmod(InDir("PKZIP.EXE").c_str(), 0755);
  StdoutCapture capture;
  EXPECT_TRUE(os::SpawnStarter(files).Run(found, {}, nullptr));
  EXPECT_EQ(capture.Take(), "the one found\n");
}

// Without /proc a program cannot be started from its descriptor: the line says so
// rather than that the program is missing. Root unmounts /proc in a mount namespace of
// a child's own.
TEST_F(ProcessTest, WithoutProcTheLineSaysWhatIsMissing) {
  if (::geteuid() != 0) GTEST_SKIP() << "a mount namespace needs root";
  constexpr int kNoNamespace = 77;
  const os::CheckedProgram program = os::CheckedProgram::Find("/bin/true");
  const std::string line =
      "talvo: cannot start /bin/true: Starting it from the descriptor it was checked by needs /proc\n";
  const int result = testing_support::RunInChild([&] {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::umount2("/proc", MNT_DETACH) != 0)
      return kNoNamespace;
    StdoutCapture capture;
    const bool started = os::SpawnStarter(files).Run(program, {}, nullptr);
    const std::string shown = capture.Take();
    if (shown != line) std::fprintf(stderr, "shown: %s", shown.c_str());
    return !started && shown == line ? 0 : 1;
  });
  if (result == kNoNamespace) GTEST_SKIP() << "no mount namespace of its own here";
  EXPECT_EQ(result, 0);
}

int interrupts = 0;
void CountInterrupt(int) { ++interrupts; }

TEST_F(ProcessTest, InterruptsWhileWaitingAreLeftToTheStartedProgram) {
  struct sigaction count {
  }, previous{};
  count.sa_handler = CountInterrupt;
  sigaction(SIGINT, &count, &previous);
  interrupts = 0;

  RunCaptured("/bin/sh", {"-c", "kill -INT $PPID"});
  EXPECT_EQ(interrupts, 0);
  raise(SIGINT);
  EXPECT_EQ(interrupts, 1);  // the handler is back after the run

  sigaction(SIGINT, &previous, nullptr);
}

// Signals 1 to 31 of a /proc/<pid>/status mask line such as "SigIgn:\t0000000000001000"
// (64 bits written out, more than an unsigned long holds on 32-bit machines).
std::uint64_t StandardSignals(const std::string& status, const std::string& label) {
  std::size_t at = status.find(label);
  if (at == std::string::npos) return ~std::uint64_t{0};
  return std::stoull(status.substr(at + label.size() + 1, 16), nullptr, 16) & 0x7fffffffu;
}

TEST_F(ProcessTest, TheStartedProgramBeginsWithDefaultSignals) {
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGTERM, &ignore, &previous);
  sigset_t usr1, old_mask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  sigprocmask(SIG_BLOCK, &usr1, &old_mask);

  std::string status = RunCaptured("/bin/grep", {"-E", "^Sig(Blk|Ign):", "/proc/self/status"});

  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  sigaction(SIGTERM, &previous, nullptr);
  // Only the standard signals count: the C library keeps two real-time ones for itself.
  EXPECT_EQ(StandardSignals(status, "SigBlk:"), 0u) << status;
  EXPECT_EQ(StandardSignals(status, "SigIgn:"), 0u) << status;
}

TEST(ConsoleTest, ClearsAndWritesPrintableLines) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"/files/UPLOAD.ZIP -z < /pk/COMMENT.DIZ", "/files/UPLOAD.ZIP -z < /pk/COMMENT.DIZ"},
      {"/f/x\033[2J\ty\x7f.zip", "/f/x?[2J?y?.zip"},
      {"/f/\xc2\x9b"
       "31m.zip",
       "/f/?31m.zip"},                               // a C1 control in UTF-8
      {"/f/caf\xc3\xa9.zip", "/f/caf\xc3\xa9.zip"},  // other UTF-8 stays
      {"", ""},
  };
  for (const Case& c : cases) {
    StdoutCapture capture;
    os::WriteConsoleLine(c.text);
    EXPECT_EQ(capture.Take(), c.shown + "\n");
  }
  StdoutCapture capture;
  os::ClearConsole();
  EXPECT_EQ(capture.Take(), "\033[H\033[2J");
}

}  // namespace
