// talvo add through the program itself: the archiver a job runs, the files a job
// writes, and the archiver's errorlevel passed on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "archive_source.h"
#include "run_talvo.h"
#include "support/case_name.h"
#include "support/scratch_dir.h"
#include "zip_layout.h"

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
  const auto* layout = std::get_if<pkzip::ZipLayout>(&read);
  if (layout == nullptr) {
    ADD_FAILURE() << std::get<pkzip::Failure>(read).text;
    return entries;
  }
  for (const pkzip::CentralEntry& entry : layout->entries) {
    // The archive is in memory, so its offsets and sizes fit a size_t.
    const auto local = static_cast<std::size_t>(entry.local_offset);
    std::size_t data =
        local + pkzip::kLocalHeaderSize + pkzip::Get16(archive, local + 26) + pkzip::Get16(archive, local + 28);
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

  ChildResult added = Talvo({"add", "--text", "-", "NEW.ZIP", "OLD.ZIP"}, kText);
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

const std::string kTwelve = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n";

const Source kSources[] = {
    // Read as a job reads it: 45 characters a line, 10 lines; written without the empty line.
    {"DizOfTheDirectory",
     {"add", "X.ZIP"},
     {{"FILE_ID.DIZ", std::string(50, 'a') + "\r\n\r\n" + kTwelve}},
     "FILE_ID.DIZ\n",
     std::string(45, 'a') + "\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n"},
    {"FileIdDizBeforeDescSdi",
     {"add", "--sdi", "X.ZIP"},
     {{"FILE_ID.DIZ", "From the DIZ\r\n"}, {"DESC.SDI", "From the SDI\r\n"}},
     "DESC.SDI\n",
     "From the DIZ\r\n"},
    {"SdiOfTheDirectory",
     {"add", "--sdi", "X.ZIP"},
     {{"DESC.SDI", "Only an SDI\r\n"}},
     "DESC.SDI\n",
     "Only an SDI\r\n"},
    {"BothFromAText", {"add", "--both", "--text=T.TXT", "X.ZIP"}, {{"T.TXT", kText}}, "FILE_ID.DIZ\nDESC.SDI\n", kDiz},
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
  ChildResult added = Talvo({"add", "--comment", "--text", "-", "X.ZIP"}, kText);
  std::remove((settings + "/COMMENT.DIZ").c_str());
  EXPECT_EQ(added.exit_code, 0) << added.errors;
  EXPECT_EQ(added.output, "");
  EXPECT_EQ(Unzipped("X.ZIP", "FILE_ID.DIZ"), kDiz);
  EXPECT_NE(Tool({"unzip", "-z", "X.ZIP"}).output.find("Uploaded by a script"), std::string::npos);
}

// An archiver of the user's own, named by TALVO.CFG in the current directory: a
// shell script that notes its arguments, then runs `body`. Its directory must fit
// the setting's 40 characters, whatever TMPDIR is.
class OwnArchiver {
 public:
  OwnArchiver(const std::string& cwd, const std::string& body) {
    testing_support::MakeDir(dir_.path() + "/own", 0755);
    WriteBytes(program(), "#!/bin/sh\nprintf '%s\\n' \"$@\" >>\"${0%/*}/args\"\n" + body + "\n");
    ::chmod(program().c_str(), 0755);
    WriteBytes(cwd + "/TALVO.CFG", "\r\n" + dir() + "\r\nN\r\nN\r\n");
  }
  static std::string EndingWith(int errorlevel) { return "echo 'OWN ARCHIVER'\nexit " + std::to_string(errorlevel); }

  std::string args() const { return ReadBytes(dir() + "/args"); }
  std::string dir() const { return dir_.path() + "/own"; }
  std::string program() const { return dir() + "/PKZIP.EXE"; }

 private:
  testing_support::ScratchDir dir_{testing_support::kShortPathParent};
};

TEST_F(AddTest, PassesTheArchiversErrorlevelOn) {
  OwnArchiver own(dir_.path(), OwnArchiver::EndingWith(12));
  ChildResult added = Talvo({"add", "--both", "--verify", "--text", "-", "ONE.ZIP", "TWO.ZIP"}, kText);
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
  ChildResult added = Talvo({"add", "--text", "-", "BAD.ZIP", "GOOD.ZIP"}, kText);
  EXPECT_EQ(added.exit_code, 1);
  EXPECT_NE(added.errors.find("PKZIP: (E3) "), std::string::npos) << added.errors;
  EXPECT_NE(added.errors.find("talvo add: BAD.ZIP: "), std::string::npos) << added.errors;
  EXPECT_NE(added.errors.find("/PKZIP.EXE ended with errorlevel 3\n"), std::string::npos) << added.errors;
  EXPECT_EQ(Unzipped("GOOD.ZIP", "FILE_ID.DIZ"), kDiz);

  // The comment run cannot start without the COMMENT.DIZ it reads.
  OwnArchiver own(dir_.path(), OwnArchiver::EndingWith(0));
  added = Talvo({"add", "--comment", "--text", "-", "X.ZIP"}, kText);
  EXPECT_EQ(added.exit_code, 1);
  EXPECT_NE(added.errors.find("talvo: cannot open " + own.dir() + "/COMMENT.DIZ: No such file or directory\n"),
            std::string::npos)
      << added.errors;
  EXPECT_NE(added.errors.find("talvo add: X.ZIP: the archiver did not start\n"), std::string::npos) << added.errors;
  EXPECT_EQ(own.args(), "-a\n" + Path("X.ZIP") + "\nFILE_ID.DIZ\n");
}

// As on the screen, the signal reaches the archiver, which the command waits for
// before it ends with 128 + the signal.
TEST_F(AddTest, ATerminatingSignalIsPassedOnToTheArchiver) {
  OwnArchiver own(dir_.path(), "echo $$ >\"${0%/*}/pid\"\nexec sleep 60");
  testing_support::ChildOptions options;
  options.cwd = dir_.path();
  options.input = kText;
  testing_support::RunningChild talvo({testing_support::TalvoProgram(), "add", "--text", "-", "X.ZIP"}, options);
  std::string pid;
  for (int waited = 0; waited < testing_support::kWaitMs && pid.empty(); waited += 10) {
    pid = ReadBytes(own.dir() + "/pid");
    if (pid.empty()) ::usleep(10000);
  }
  ASSERT_FALSE(pid.empty()) << "the archiver did not start";
  ASSERT_EQ(::kill(talvo.pid(), SIGTERM), 0);
  EXPECT_EQ(talvo.WaitForExit(), 128 + SIGTERM);
  EXPECT_NE(::kill(std::stoi(pid), 0), 0) << "the archiver ended with it";
}

struct Refused {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  std::string says;
};

const Refused kRefused[] = {
    {"TextTooLong", {"add", "--text", "-", "X.ZIP"}, kTwelve, "does not fit in 10 lines"},
    {"EmptyText", {"add", "--text", "-", "X.ZIP"}, "\n\n", "the description is empty"},
    {"NoDescriptionHere", {"add", "X.ZIP"}, "", "no FILE_ID.DIZ or DESC.SDI in the current directory"},
    {"UnreadableText", {"add", "--text", "NONE.TXT", "X.ZIP"}, "", "cannot open NONE.TXT"},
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

// A job ends with its run-time error; a command gives the same line and status 1.
TEST_F(AddTest, ARunTimeErrorEndsTheCommandWithItsLine) {
  testing_support::MakeDir(Path("FILE_ID.DIZ"));
  ChildResult added = Talvo({"add", "X.ZIP"});
  EXPECT_EQ(added.exit_code, 1);
  EXPECT_EQ(added.errors, "talvo add: Runtime error 5: cannot open FILE_ID.DIZ (Is a directory)\n");
  EXPECT_EQ(testing_support::Listing(dir_.path()), std::vector<std::string>{"FILE_ID.DIZ"});
}

}  // namespace
