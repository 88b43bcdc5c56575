// talvo add through the program itself: the archiver a job runs, the files a job
// writes, and the archiver's errorlevel passed on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "pkzip/archive_source.h"
#include "pkzip/zip_layout.h"
#include "run_talvo.h"
#include "support/case_name.h"
#include "support/non_regular_entries.h"
#include "support/scratch_dir.h"

namespace {

using commands_test::RunTalvo;
using testing_support::ChildResult;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

const std::string kText = "Release 1.0 of a small tool for BBS sysops: file lister and upload checker.\n";
const std::string kDiz = "Release 1.0 of a small tool for BBS sysops: \r\nfile lister and upload checker.\r\n";

// Each entry's local header, name, extra field and data as they lie in the archive,
// and its central record without the local header's offset: what stays byte for byte
// when another entry is added.
std::map<std::string, std::string> EntryBytes(const std::string& archive) {
  pkzip::MemorySource source(archive);
  auto read = pkzip::ReadLayout(source, "archive");
  std::map<std::string, std::string> entries;
  const pkzip::ZipLayout* layout = read ? &*read : nullptr;
  if (layout == nullptr) {
    ADD_FAILURE() << read.error().text;
    return entries;
  }
  for (const pkzip::CentralEntry& entry : layout->entries) {
    // The archive is in memory, so its offsets fit a size_t.
    const auto local = static_cast<std::size_t>(entry.local_offset);
    const auto data = static_cast<std::size_t>(entry.data_offset);
    std::string central = layout->central.substr(entry.record, entry.record_size);
    central.replace(pkzip::kLocalOffsetField, 4, 4, '\0');
    entries[std::string(entry.name(layout->central))] =
        archive.substr(local, data - local + static_cast<std::size_t>(entry.compressed)) + central;
  }
  return entries;
}

class AddTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
  ChildResult Talvo(const std::vector<std::string>& args, const std::string& input = "") const {
    return RunTalvo(args, input, dir_.path());
  }
  ChildResult Tool(const std::vector<std::string>& argv) const {
    testing_support::ChildOptions options;
    options.cwd = dir_.path();
    options.errors = testing_support::ChildOptions::Errors::kApart;
    return testing_support::RunChild(argv, options);
  }
  std::string Unzipped(const std::string& archive, const std::string& entry) const {
    return Tool({"unzip", "-p", archive, entry}).output;
  }
  // The entry names, as Info-ZIP's zipinfo lists them.
  std::string Names(const std::string& archive) const { return Tool({"zipinfo", "-1", archive}).output; }
  void MakeZip(const std::string& archive, const std::map<std::string, std::string>& files) const {
    std::vector<std::string> argv = {"zip", "-q", "-X", archive};
    for (const auto& [name, bytes] : files) {
      WriteBytes(Path(name), bytes);
      argv.push_back(name);
    }
    ASSERT_EQ(Tool(argv).exit_code, 0);
    for (const auto& file : files) std::remove(Path(file.first).c_str());
  }

  testing_support::ScratchDir dir_;
};

TEST_F(AddTest, AddsToAFreshAndAnExistingArchive) {
  std::string tool(3000, '\0');
  for (std::size_t i = 0; i < tool.size(); ++i) tool[i] = static_cast<char>(i * 7 % 251);
  MakeZip("OLD.ZIP", {{"README.TXT", "Read me.\n"}, {"TOOL.BIN", tool}, {"FILE_ID.DIZ", "An old description\r\n"}});
  std::map<std::string, std::string> before = EntryBytes(ReadBytes(Path("OLD.ZIP")));

  ChildResult added = Talvo({"add", "--create", "--text", "-", "NEW.ZIP", "OLD.ZIP"}, kText);
  EXPECT_EQ(added.exit_code, 0) << added.errors;
  EXPECT_EQ(added.output, "") << "standard output is for data, and add has none";
  EXPECT_NE(added.errors.find("Adding: FILE_ID.DIZ"), std::string::npos) << "the archiver's own lines, on stderr\n"
                                                                         << added.errors;
  for (const char* archive : {"NEW.ZIP", "OLD.ZIP"}) {
    SCOPED_TRACE(archive);
    EXPECT_EQ(Unzipped(archive, "FILE_ID.DIZ"), kDiz);
    EXPECT_EQ(Tool({"unzip", "-tq", archive}).exit_code, 0);
  }
  std::map<std::string, std::string> after = EntryBytes(ReadBytes(Path("OLD.ZIP")));
  for (const char* kept : {"README.TXT", "TOOL.BIN"}) {
    SCOPED_TRACE(kept);
    ASSERT_EQ(before.count(kept), 1u);
    EXPECT_EQ(after[kept], before[kept]);
  }
  EXPECT_NE(after["FILE_ID.DIZ"], before["FILE_ID.DIZ"]);
  EXPECT_EQ(Names("NEW.ZIP"), "FILE_ID.DIZ\n");
  // What a job leaves in the current directory: the description file.
  EXPECT_EQ(ReadBytes(Path("FILE_ID.DIZ")), kDiz);
}

struct Source {
  const char* name;
  std::vector<std::string> args;
  std::map<std::string, std::string> files;  // in the current directory before
  std::string entries;                       // zipinfo -1 afterwards
  std::string description;                   // each entry's bytes
};

void PrintTo(const Source& row, std::ostream* out) { *out << row.name; }

const std::string kTwelve = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n";

const Source kSources[] = {
    // Read as a job reads it: 45 characters a line, 10 lines; written without the empty line.
    {"DizOfTheDirectory",
     {"add", "--create", "X.ZIP"},
     {{"FILE_ID.DIZ", std::string(50, 'a') + "\r\n\r\n" + kTwelve}},
     "FILE_ID.DIZ\n",
     std::string(45, 'a') + "\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n"},
    {"FileIdDizBeforeDescSdi",
     {"add", "--sdi", "--create", "X.ZIP"},
     {{"FILE_ID.DIZ", "From the DIZ\r\n"}, {"DESC.SDI", "From the SDI\r\n"}},
     "DESC.SDI\n",
     "From the DIZ\r\n"},
    {"SdiOfTheDirectory",
     {"add", "--sdi", "--create", "X.ZIP"},
     {{"DESC.SDI", "Only an SDI\r\n"}},
     "DESC.SDI\n",
     "Only an SDI\r\n"},
    {"BothFromAText",
     {"add", "--both", "--text=T.TXT", "--create", "X.ZIP"},
     {{"T.TXT", kText}},
     "FILE_ID.DIZ\nDESC.SDI\n",
     kDiz},
};

class AddSource : public AddTest, public testing::WithParamInterface<Source> {};

TEST_P(AddSource, TakesTheDescriptionAsAJobDoes) {
  const Source& c = GetParam();
  for (const auto& [name, bytes] : c.files) WriteBytes(Path(name), bytes);
  ChildResult added = Talvo(c.args);
  EXPECT_EQ(added.exit_code, 0) << added.errors;
  EXPECT_EQ(Names("X.ZIP"), c.entries);
  for (const char* entry : {"FILE_ID.DIZ", "DESC.SDI"}) {
    if (c.entries.find(entry) != std::string::npos) {
      EXPECT_EQ(Unzipped("X.ZIP", entry), c.description) << entry;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, AddSource, testing::ValuesIn(kSources), testing_support::CaseName());

TEST_F(AddTest, SetsTheCommentFromCommentDiz) {
  std::string settings = std::string(std::getenv("XDG_CONFIG_HOME")) + "/talvo";
  testing_support::MakeDir(settings, 0700);
  ::chmod(std::getenv("XDG_CONFIG_HOME"), 0700);
  WriteBytes(settings + "/COMMENT.DIZ", "Uploaded by a script\r\n");
  ChildResult added = Talvo({"add", "--comment", "--create", "--text", "-", "X.ZIP"}, kText);
  std::remove((settings + "/COMMENT.DIZ").c_str());
  EXPECT_EQ(added.exit_code, 0) << added.errors;
  EXPECT_EQ(added.output, "");
  EXPECT_EQ(Unzipped("X.ZIP", "FILE_ID.DIZ"), kDiz);
  EXPECT_NE(Tool({"unzip", "-z", "X.ZIP"}).output.find("Uploaded by a script"), std::string::npos);
}

// An archiver of the user's own, named by TALVO.CFG in the current directory: a
// shell script that notes its arguments, then runs `body` (in which $here is its
// directory). Its directory must fit
// the setting's 40 characters, whatever TMPDIR is.
class OwnArchiver {
 public:
  OwnArchiver(const std::string& cwd, const std::string& body) {
    testing_support::MakeDir(dir_.path() + "/own", 0755);
    // It is started from the descriptor it was found by, so $0 does not name its
    // directory: "here" does.
    WriteBytes(program(), "#!/bin/sh\nhere='" + dir() + "'\nprintf '%s\\n' \"$@\" >>\"$here/args\"\n" + body + "\n");
    ::chmod(program().c_str(), 0755);
    WriteBytes(cwd + "/TALVO.CFG", "\r\n" + dir() + "\r\nN\r\nN\r\n");
  }
  static std::string EndingWith(int errorlevel) { return "echo 'OWN ARCHIVER'\nexit " + std::to_string(errorlevel); }

  std::string args() const { return ReadBytes(dir() + "/args"); }
  // The process number a body that writes it to "$here/pid" noted; empty when none
  // came in time.
  std::string WaitForPid() const {
    std::string pid;
    for (int waited = 0; waited < testing_support::kWaitMs && pid.empty(); waited += 10) {
      pid = ReadBytes(dir() + "/pid");
      if (pid.empty()) ::usleep(10000);
    }
    return pid;
  }
  std::string dir() const { return dir_.path() + "/own"; }
  std::string program() const { return dir() + "/PKZIP.EXE"; }

 private:
  testing_support::ScratchDir dir_{testing_support::kShortPathParent};
};

TEST_F(AddTest, PassesTheArchiversErrorlevelOn) {
  OwnArchiver own(dir_.path(), OwnArchiver::EndingWith(12));
  ChildResult added = Talvo({"add", "--both", "--verify", "--create", "--text", "-", "ONE.ZIP", "TWO.ZIP"}, kText);
  EXPECT_EQ(added.exit_code, 1);
  EXPECT_EQ(added.output, "") << "the archiver's output goes to standard error";
  for (const char* archive : {"ONE.ZIP", "TWO.ZIP"}) {
    std::string line =
        std::string("talvo add: ") + archive + ": " + own.dir() + "/PKZIP.EXE ended with errorlevel 12\n";
    EXPECT_NE(added.errors.find("OWN ARCHIVER\n" + line), std::string::npos) << added.errors;
  }
  // Per archive the runs stop at the first that fails; the next archive is still done.
  EXPECT_EQ(own.args(), "-a\n-!\n" + Path("ONE.ZIP") + "\nFILE_ID.DIZ\n-a\n-!\n" + Path("TWO.ZIP") + "\nFILE_ID.DIZ\n");
}

TEST_F(AddTest, FailsWhereTheArchiverFailsOrCannotRun) {
  WriteBytes(Path("BAD.ZIP"), "PK\x03\x04 but nothing of a zip archive");
  ChildResult added = Talvo({"add", "--create", "--text", "-", "BAD.ZIP", "GOOD.ZIP"}, kText);
  EXPECT_EQ(added.exit_code, 1);
  EXPECT_NE(added.errors.find("PKZIP: (E3) "), std::string::npos) << added.errors;
  EXPECT_NE(added.errors.find("talvo add: BAD.ZIP: "), std::string::npos) << added.errors;
  EXPECT_NE(added.errors.find("/PKZIP.EXE ended with errorlevel 3\n"), std::string::npos) << added.errors;
  EXPECT_EQ(Unzipped("GOOD.ZIP", "FILE_ID.DIZ"), kDiz);

  // The comment run cannot start without the COMMENT.DIZ it reads.
  OwnArchiver own(dir_.path(), OwnArchiver::EndingWith(0));
  added = Talvo({"add", "--comment", "--create", "--text", "-", "X.ZIP"}, kText);
  EXPECT_EQ(added.exit_code, 1);
  EXPECT_NE(added.errors.find("\ntalvo add: cannot open " + own.dir() + "/COMMENT.DIZ: No such file or directory\n"),
            std::string::npos)
      << added.errors;
  EXPECT_NE(added.errors.find("talvo add: X.ZIP: the archiver did not start\n"), std::string::npos) << added.errors;
  EXPECT_EQ(own.args(), "-a\n" + Path("X.ZIP") + "\nFILE_ID.DIZ\n");
}

// Whether process `pid` waits in a read of descriptor `fd`, as the kernel reports
// the system call it is in; or, where that is another machine's system call (an
// emulated program's), waits in a read of a pipe, as its wait channel says.
bool BlockedReading(pid_t pid, int fd) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::istringstream call(ReadBytes(proc + "/syscall"));
  long number = -1;
  unsigned long first = 0;
  call >> number >> std::hex >> first;
  if (call && number == SYS_read && first == static_cast<unsigned long>(fd)) return true;
  return ReadBytes(proc + "/wchan").ends_with("pipe_read");
}

// Every terminating signal ends the command at every moment, with 128 + the signal,
// the archives not yet reached left alone: sent to it alone (not typed at a terminal,
// which would reach the archiver too), also SIGINT and SIGQUIT.
struct Terminating {
  const char* name;
  int sig;
};

void PrintTo(const Terminating& row, std::ostream* out) { *out << row.name; }

const Terminating kTerminating[] = {{"Int", SIGINT}, {"Quit", SIGQUIT}, {"Term", SIGTERM}, {"Hup", SIGHUP}};

class AddSignal : public AddTest, public testing::WithParamInterface<Terminating> {
 protected:
  int sig() const { return GetParam().sig; }
  // With `ignored`, the command starts with that signal ignored.
  std::unique_ptr<testing_support::RunningChild> Start(const std::vector<std::string>& args, int input_fd = -1,
                                                       int ignored = 0) const {
    testing_support::ChildOptions options;
    options.ignored_signal = ignored;
    options.cwd = dir_.path();
    options.input = kText;
    options.input_fd = input_fd;
    options.errors = testing_support::ChildOptions::Errors::kApart;
    std::vector<std::string> argv = {testing_support::TalvoProgram()};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<testing_support::RunningChild>(argv, options);
  }
  // The runs the archiver noted: one for ONE.ZIP, none for TWO.ZIP.
  std::string FirstRunOnly() const { return "-a\n" + Path("ONE.ZIP") + "\nFILE_ID.DIZ\n"; }
};

// As on the screen, the signal reaches the archiver, which the command waits for.
TEST_P(AddSignal, WhileTheArchiverRunsItIsPassedOn) {
  OwnArchiver own(dir_.path(), "echo $$ >\"$here/pid\"\nexec sleep 60");
  auto talvo = Start({"add", "--create", "--text", "-", "ONE.ZIP", "TWO.ZIP"});
  const std::string pid = own.WaitForPid();
  ASSERT_FALSE(pid.empty()) << "the archiver did not start";
  ASSERT_EQ(::kill(talvo->pid(), sig()), 0);
  EXPECT_EQ(talvo->WaitForExit(), 128 + sig());
  EXPECT_NE(::kill(std::stoi(pid), 0), 0) << "the archiver ended with it";
  EXPECT_EQ(own.args(), FirstRunOnly());
}

// The first run signals the command as it ends, and is done: the signal must not
// be lost between that run and the next, which is never started.
TEST_P(AddSignal, BetweenTwoRunsItEndsTheCommand) {
  OwnArchiver own(dir_.path(), "kill -" + std::to_string(sig()) + " $PPID\nexit 0");
  auto talvo = Start({"add", "--create", "--text", "-", "ONE.ZIP", "TWO.ZIP"});
  EXPECT_EQ(talvo->WaitForExit(), 128 + sig());
  EXPECT_EQ(own.args(), FirstRunOnly());
}

// A text on standard input that does not come: the read is cut short, and nothing
// is written.
TEST_P(AddSignal, ABlockedReadOfTheTextEndsOnIt) {
  int text[2];
  ASSERT_EQ(::pipe2(text, O_CLOEXEC), 0);
  auto talvo = Start({"add", "--create", "--text", "-", "ONE.ZIP"}, text[0]);
  ::close(text[0]);
  bool blocked = false;
  for (int waited = 0; waited < testing_support::kWaitMs && !blocked; waited += 2) {
    blocked = BlockedReading(talvo->pid(), STDIN_FILENO);
    if (!blocked) ::usleep(2000);
  }
  ASSERT_TRUE(blocked) << "talvo add never waited for its text";
  ASSERT_EQ(::kill(talvo->pid(), sig()), 0);
  EXPECT_EQ(talvo->WaitForExit(), 128 + sig()) << "the read goes on after the signal";
  ::close(text[1]);
  EXPECT_EQ(testing_support::Listing(dir_.path()), std::vector<std::string>{});
}

// A signal the command was started with ignored (nohup, a shell's background job)
// stays ignored: sent to the command, it neither ends it nor reaches the archiver.
TEST_P(AddSignal, OneIgnoredAtTheStartStaysIgnored) {
  OwnArchiver own(dir_.path(), "echo $$ >\"$here/pid\"\nwhile [ ! -e \"$here/go\" ]; do sleep 0.01; done");
  auto talvo = Start({"add", "--create", "--text", "-", "ONE.ZIP"}, -1, sig());
  const std::string pid = own.WaitForPid();
  ASSERT_FALSE(pid.empty()) << "the archiver did not start";
  ASSERT_EQ(::kill(talvo->pid(), sig()), 0);
  WriteBytes(own.dir() + "/go", "");
  EXPECT_EQ(talvo->WaitForExit(), 0) << talvo->Errors();
}

INSTANTIATE_TEST_SUITE_P(Signals, AddSignal, testing::ValuesIn(kTerminating), testing_support::CaseName());

// Lines that the archiver's runs share with the full-screen program name the
// command once, as every other line of it does.
TEST_F(AddTest, EachMessageNamesTheCommandOnce) {
  std::string settings = std::string(std::getenv("XDG_CONFIG_HOME")) + "/talvo";
  OwnArchiver own(dir_.path(), OwnArchiver::EndingWith(0));
  struct Case {
    const char* name;
    std::function<void()> set_up;
    std::string says;
  } cases[] = {
      {"a comment file that is not there", [] {},
       "talvo add: cannot open " + own.dir() + "/COMMENT.DIZ: No such file or directory\n"},
      {"a settings directory others may write",
       [&] {
         std::remove(Path("TALVO.CFG").c_str());
         testing_support::MakeDir(settings, 0777);
       },
       "talvo add: cannot use the settings directory " + settings + ": Group or others may write it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set_up();
    ChildResult added = Talvo({"add", "--comment", "--create", "--text", "-", "X.ZIP"}, kText);
    EXPECT_EQ(added.exit_code, 1);
    EXPECT_NE(added.errors.find(c.says), std::string::npos) << added.errors;
    std::istringstream lines(added.errors);
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("talvo")) continue;  // the archiver's own
      EXPECT_TRUE(line.starts_with("talvo add: ") && !line.starts_with("talvo add: talvo")) << line;
    }
  }
  ::chmod(settings.c_str(), 0700);
}

struct Refused {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  std::string says;
};

void PrintTo(const Refused& row, std::ostream* out) { *out << row.name; }

const Refused kRefused[] = {
    {"TextTooLong", {"add", "--create", "--text", "-", "X.ZIP"}, kTwelve, "does not fit in 10 lines"},
    {"EmptyText", {"add", "--create", "--text", "-", "X.ZIP"}, "\n\n", "the description is empty"},
    {"NoDescriptionHere", {"add", "--create", "X.ZIP"}, "", "no FILE_ID.DIZ or DESC.SDI in the current directory"},
    {"UnreadableText", {"add", "--create", "--text", "NONE.TXT", "X.ZIP"}, "", "cannot open NONE.TXT"},
    // A misspelt archive, or one a build did not make, is no new archive.
    {"NoSuchArchive",
     {"add", "--text", "-", "relase.zip"},
     kText,
     "talvo add: relase.zip: no such archive (--create makes a new one), nothing written\n"},
    {"NoSuchArchiveByPkzipsRule", {"add", "--text", "-", "mytool"}, kText, "talvo add: mytool.ZIP: no such archive"},
    // Names that are no regular file are refused as given, before PKZIP's rule
    // would make /dev/null.ZIP of it, --create or not.
    {"ADevice",
     {"add", "--create", "--text", "-", "/dev/null"},
     kText,
     "talvo add: /dev/null: not an archive (Not a regular file), nothing written\n"},
    {"ADirectory",
     {"add", "--create", "--text", "-", "."},
     kText,
     "talvo add: .: not an archive (Is a directory), nothing written\n"},
    {"AnArchiveInADirectoryThatIsAFile",
     {"add", "--create", "--text", "-", "/dev/null/X.ZIP"},
     kText,
     "talvo add: /dev/null/X.ZIP: cannot look at it (Not a directory), nothing written\n"},
};

class AddRefused : public AddTest, public testing::WithParamInterface<Refused> {};

TEST_P(AddRefused, WritesNothing) {
  const Refused& c = GetParam();
  ChildResult added = Talvo(c.args, c.input);
  EXPECT_EQ(added.exit_code, 1);
  EXPECT_EQ(added.errors.rfind("talvo add: ", 0), 0u) << added.errors;
  EXPECT_NE(added.errors.find(c.says), std::string::npos) << added.errors;
  EXPECT_EQ(testing_support::Listing(dir_.path()), std::vector<std::string>{}) << "no file written, no archive made";
}

INSTANTIATE_TEST_SUITE_P(Cases, AddRefused, testing::ValuesIn(kRefused), testing_support::CaseName());

// Every kind of entry that is no regular file, named without an extension: refused
// as it is, --create or not, before PKZIP's rule would add .ZIP to the name. A link
// that leads nowhere names no file at all, so the rule gives the archive's name.
class AddToSpecialEntry : public testing_support::SpecialEntryTest {};

TEST_P(AddToSpecialEntry, IsRefusedAsItIsNamed) {
  if (!Plant("UPLOAD")) GTEST_SKIP() << testing_support::kNeedsRoot;
  const mode_t type = testing_support::EntryType("UPLOAD");
  ChildResult added = RunTalvo({"add", "--create", "--text", "-", "UPLOAD"}, kText, dir_.path());
  EXPECT_EQ(testing_support::EntryType("UPLOAD"), type) << "the entry is left as it was";
  if (testing_support::LeadsNowhere(kind())) {
    EXPECT_EQ(added.exit_code, 0) << added.errors;
    EXPECT_EQ(testing_support::EntryType("UPLOAD.ZIP"), static_cast<mode_t>(S_IFREG));
    return;
  }
  std::string why = kind() == testing_support::EntryKind::kDirectory ? "Is a directory" : "Not a regular file";
  EXPECT_EQ(added.exit_code, 1);
  EXPECT_EQ(added.errors, "talvo add: UPLOAD: not an archive (" + why + "), nothing written\n");
  EXPECT_EQ(testing_support::Listing("."), std::vector<std::string>{"UPLOAD"}) << "no description, no UPLOAD.ZIP";
}

INSTANTIATE_TEST_SUITE_P(Kinds, AddToSpecialEntry, testing::ValuesIn(testing_support::kEntryKinds),
                         testing_support::CaseName());

// A job ends with its run-time error; a command gives the same line and status 1.
TEST_F(AddTest, ARunTimeErrorEndsTheCommandWithItsLine) {
  testing_support::MakeDir(Path("FILE_ID.DIZ"));
  ChildResult added = Talvo({"add", "--create", "X.ZIP"});
  EXPECT_EQ(added.exit_code, 1);
  EXPECT_EQ(added.errors, "talvo add: Runtime error 5: cannot open FILE_ID.DIZ (Is a directory)\n");
  EXPECT_EQ(testing_support::Listing(dir_.path()), std::vector<std::string>{"FILE_ID.DIZ"});
}

}  // namespace
