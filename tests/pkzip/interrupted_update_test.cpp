#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <random>
#include <set>

#include "pkzip_fixture.h"
#include "support/case_name.h"
#include "system_calls.h"

namespace pkzip_test {
namespace {

constexpr int kKilled = 128 + SIGKILL;
constexpr uid_t kNobody = 65534;
const std::string kArchive = "UPLOAD.ZIP";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Incompressible(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// One way of changing the archive, and whether its new file is written unnamed
// (O_TMPFILE) or, as on a file system without unnamed files, as a named
// ".PKZIP.talvo-XXXXXX.tmp".
struct Update {
  const char* name;
  bool archive_exists;
  std::vector<std::string> args;
  std::string input;
  bool unnamed;
};

void PrintTo(const Update& update, std::ostream* out) { *out << update.name; }

const std::vector<std::string> kAdd = {"-a", kArchive, "FILE_ID.DIZ"};
const std::vector<std::string> kComment = {kArchive, "-z"};

const Update kUpdates[] = {
    {"AddUnnamed", true, kAdd, "", true},
    {"AddNamed", true, kAdd, "", false},
    {"CreateUnnamed", false, kAdd, "", true},
    {"CreateNamed", false, kAdd, "", false},
    {"CommentUnnamed", true, kComment, "a comment\r\n", true},
    {"CommentNamed", true, kComment, "a comment\r\n", false},
};

class pkzip_interrupted : public PkzipTest, public testing::WithParamInterface<Update> {
 protected:
  void SetUp() override {
    PkzipTest::SetUp();
    std::string why;
    if (!CanTrace(why)) GTEST_SKIP() << "strace cannot trace here: " << why;
    WriteFile("readme.txt", "read me\n");
    WriteFile("big.bin", Incompressible(300 * 1024));
    WriteFile("FILE_ID.DIZ", std::string(2000, 'd') + "\r\n");
    WriteFile("NEXT.DIZ", "next\r\n");
    if (GetParam().archive_exists) MakeZip(kArchive, {"readme.txt", "big.bin"});
  }

  std::optional<std::string> Archive() const {
    if (!std::filesystem::exists(Path(kArchive))) return std::nullopt;
    return ReadFile(kArchive);
  }

  void Restore(const std::optional<std::string>& bytes) const {
    std::filesystem::remove(Path(kArchive));
    if (bytes) WriteFile(kArchive, *bytes);
  }

  ChildResult Traced(const std::vector<std::string>& strace_args) const {
    return TracedPkzip(strace_args, GetParam().args, WithInput(GetParam().input));
  }
};

// A SIGKILL on entry to each call that changes something, from the opening of the
// first file to the end. The archive is then its old or its new bytes, exactly; a temporary file
// that the killed run may leave is gone after the next run, which works as usual.
TEST_P(pkzip_interrupted, KilledAtEachStepLeavesOldOrNewArchiveAndNothingAfterTheNextRun) {
  const std::optional<std::string> before = Archive();
  std::vector<std::string> forced;
  if (!GetParam().unnamed) {
    forced = ForcedNamedTemporary(*this, GetParam().args, GetParam().input, kArchive);
    ASSERT_FALSE(forced.empty());
  }
  const ChildResult reference = Traced(Joined(forced, {"-o", Path("trace.log"), "-e", "trace=" + kChangingCalls}));
  ASSERT_EQ(reference.exit_code, 0) << reference.output;
  const std::optional<std::string> after = Archive();
  ASSERT_TRUE(after.has_value());
  const std::vector<SystemCall> calls = ReadTrace(ReadFile("trace.log"));
  bool named_from_start = false;
  bool started = false;
  std::vector<SystemCall> stops;
  for (const SystemCall& call : calls) {
    named_from_start = named_from_start || (Has(call.line, ".PKZIP.talvo-") && Has(call.line, "O_CREAT|O_EXCL"));
    // From the opening of the first file named on the command line; what comes before
    // is the program's start.
    started = started || Has(call.line, "\"" + kArchive + "\"") || Has(call.line, "\"FILE_ID.DIZ\"");
    // The forced failure takes openat's counter.
    if (started && (forced.empty() || call.name != "openat")) stops.push_back(call);
  }
  EXPECT_EQ(named_from_start, !GetParam().unnamed);
  ASSERT_FALSE(stops.empty());

  std::size_t left_behind = 0;
  for (const SystemCall& stop : stops) {
    SCOPED_TRACE(stop.line);
    Restore(before);
    const std::string kill = "inject=" + stop.name + ":signal=SIGKILL:when=" + std::to_string(stop.ordinal);
    const ChildResult killed = Traced(Joined(forced, {"-o", "/dev/null", "-e", kill}));
    EXPECT_EQ(killed.exit_code, kKilled) << killed.output;
    const std::optional<std::string> now = Archive();
    EXPECT_TRUE(now == before || now == after) << (now ? std::to_string(now->size()) + " bytes" : "no archive");
    left_behind += Temporaries().size();

    const ChildResult next = Pkzip({"-a", kArchive, "NEXT.DIZ"});
    EXPECT_EQ(next.exit_code, 0) << next.output;
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
    ExpectTestsOk(kArchive);
  }
  // Only a new archive written unnamed never has a temporary name.
  const bool names_temporary = !GetParam().unnamed || GetParam().archive_exists;
  if (names_temporary) EXPECT_GT(left_behind, 0u) << "no kill left a temporary file for the next run to remove";
  else EXPECT_EQ(left_behind, 0u);
}

INSTANTIATE_TEST_SUITE_P(Updates, pkzip_interrupted, testing::ValuesIn(kUpdates), testing_support::CaseName());

// Once the archive is renamed into place the update is done: a directory that will not
// sync afterwards is a warning. A new file that will not sync fails the update.
struct SyncFailure {
  const char* name;
  int fsync_call;  // which fsync fails: the new file's, then the directory's
  int errorlevel;
  std::string message;
};

void PrintTo(const SyncFailure& failure, std::ostream* out) { *out << failure.name; }

const SyncFailure kSyncFailures[] = {
    {"NewFile", 1, 14, "PKZIP: (E14) Write error on UPLOAD.ZIP (Input/output error)\n"},
    {"Directory", 2, 0,
     "PKZIP: Warning! UPLOAD.ZIP is updated, but its directory could not be synced (Input/output error)\n"},
};

class pkzip_sync_failure : public PkzipTest, public testing::WithParamInterface<SyncFailure> {};

TEST_P(pkzip_sync_failure, OnlyAFailedSyncOfTheNewFileFailsTheUpdate) {
  std::string why;
  if (!CanTrace(why)) GTEST_SKIP() << "strace cannot trace here: " << why;
  WriteFile("readme.txt", "read me\n");
  MakeZip(kArchive, {"readme.txt"});
  WriteFile("FILE_ID.DIZ", "the description\r\n");
  const std::string before = ReadFile(kArchive);

  const std::string inject = "inject=fsync:error=EIO:when=" + std::to_string(GetParam().fsync_call);
  const ChildResult run = TracedPkzip({"-o", "/dev/null", "-e", inject}, kAdd);

  EXPECT_EQ(run.exit_code, GetParam().errorlevel) << run.output;
  EXPECT_TRUE(Has(run.output, GetParam().message)) << run.output;
  if (GetParam().errorlevel == 0) {
    ExpectAddedEntry(kArchive, "FILE_ID.DIZ", "the description\r\n");
    ExpectTestsOk(kArchive);
  } else {
    EXPECT_EQ(ReadFile(kArchive), before);
  }
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Calls, pkzip_sync_failure, testing::ValuesIn(kSyncFailures), testing_support::CaseName());

using pkzip_leftovers = PkzipTest;

std::set<std::string> Names(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename());
  return names;
}

// What a killed run left is removed; a file another run holds locked (being written),
// a link, anything but a regular file and a name of another form stay: a user's
// ".PKZIP-notes1", the form of the temporaries of earlier versions, and every near miss.
TEST_F(pkzip_leftovers, RemovesOnlyTemporariesNoRunHolds) {
  WriteFile("readme.txt", "read me\n");
  MakeZip(kArchive, {"readme.txt"});
  WriteFile("FILE_ID.DIZ", "the description\r\n");
  WriteFile(".PKZIP.talvo-Left01.tmp", "what a killed run left");
  WriteFile(".PKZIP.talvo-Held01.tmp", "what a running one writes");
  WriteFile("victim", "a file the link leads to");
  std::filesystem::create_symlink("victim", Path(".PKZIP.talvo-Link01.tmp"));
  std::filesystem::create_directory(Path(".PKZIP.talvo-Dir001.tmp"));
  ASSERT_EQ(mkfifo(Path(".PKZIP.talvo-Fifo01.tmp").c_str(), 0600), 0);
  for (const char* other_form : {".PKZIP-notes1", ".PKZIP-Left01", ".PKZIP.talvo-abc.tmp", ".PKZIP.talvo-abcdefg.tmp",
                                 ".PKZIP.talvo-ab_cde.tmp", ".PKZIP.talvo-Abc123", ".PKZIP.talvo-Abc123.tmpx",
                                 "PKZIP.talvo-Abc123.tmp", ".pkzip.talvo-Abc123.tmp", ".UPLOAD.ZIP.a1B2c3"})
    WriteFile(other_form, "not a temporary file");
  const int held = open(Path(".PKZIP.talvo-Held01.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::set<std::string> expected = Names(dir());
  expected.erase(".PKZIP.talvo-Left01.tmp");

  const ChildResult run = Pkzip(kAdd);
  close(held);

  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(Names(dir()), expected);
  EXPECT_EQ(ReadFile("victim"), "a file the link leads to");
  ExpectTestsOk(kArchive);
}

// In a directory that others may write, another user's file of that name stays, even
// for root, who could remove it.
TEST_F(pkzip_leftovers, LeavesOtherUsersTemporariesAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "a file of another user needs root (chown)";
  Chmod(".", 0777);
  WriteFile("FILE_ID.DIZ", "the description\r\n");
  WriteFile(".PKZIP.talvo-Other1.tmp", "another user's");
  WriteFile(".PKZIP.talvo-Mine01.tmp", "root's own");
  ASSERT_EQ(chown(Path(".PKZIP.talvo-Other1.tmp").c_str(), kNobody, kNobody), 0);

  const ChildResult run = Pkzip(kAdd);

  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(Temporaries(), std::vector<std::string>{".PKZIP.talvo-Other1.tmp"});
  EXPECT_EQ(ReadFile(".PKZIP.talvo-Other1.tmp"), "another user's");
}

}  // namespace
}  // namespace pkzip_test
