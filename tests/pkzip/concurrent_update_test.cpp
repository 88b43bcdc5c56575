#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>

#include "pkzip_fixture.h"
#include "support/case_name.h"
#include "system_calls.h"

namespace pkzip_test {
namespace {

const std::string kArchive = "UPLOAD.ZIP";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> Names(const std::map<std::string, std::string>& listing) {
  std::vector<std::string> names;
  for (const auto& [name, time] : listing) names.push_back(name);
  return names;
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

ChildOptions WithEnvironment(const std::string& entry, std::string input = "") {
  ChildOptions options = WithInput(std::move(input));
  options.env.emplace();
  for (char** variable = environ; *variable != nullptr; ++variable) options.env->push_back(*variable);
  options.env->push_back(entry);
  return options;
}

// What the second of two runs on one archive does while the first is stopped halfway
// (its new file written and synced, not yet in place).
struct Second {
  const char* name;
  bool archive_exists;
  std::vector<std::string> args;
  std::string input;
  bool waits;  // for the first run's lock; a new archive has none, and the first run starts over
  std::vector<std::string> entries;
  std::string comment;
};

void PrintTo(const Second& second, std::ostream* out) { *out << second.name; }

const Second kSeconds[] = {
    {"AddsWhileAnotherAdds", true, {"-a", kArchive, "B.DIZ"}, "", true, {"A.DIZ", "B.DIZ", "readme.txt"}, ""},
    {"CreatesWhileAnotherCreates", false, {"-a", kArchive, "B.DIZ"}, "", false, {"A.DIZ", "B.DIZ"}, ""},
    {"CommentsWhileAnotherAdds",
     true,
     {kArchive, "-z"},
     "the comment\r\n",
     true,
     {"A.DIZ", "readme.txt"},
     "the comment\r\n"},
};

class pkzip_concurrent : public PkzipTest, public testing::WithParamInterface<Second> {
 protected:
  void SetUp() override {
    PkzipTest::SetUp();
    WriteFile("readme.txt", "read me\n");
    WriteFile("A.DIZ", "first\r\n");
    WriteFile("B.DIZ", "second\r\n");
  }
};

// The first run is stopped (SIGSTOP through strace) right after it synced its new file;
// the second one then waits for it, or makes the new archive first. Both end with 0 and
// the archive holds the work of both.
TEST_P(pkzip_concurrent, SecondRunWaitsOrStartsOverAndKeepsBothUpdates) {
  std::string why;
  if (!CanTrace(why)) GTEST_SKIP() << "strace cannot trace here: " << why;
  if (GetParam().archive_exists) MakeZip(kArchive, {"readme.txt"});
  const auto first =
      StartTracedPkzip({"-o", Path("first.log"), "-e", "trace=fsync", "-e", "inject=fsync:signal=SIGSTOP:when=1"},
                       {"-a", kArchive, "A.DIZ"});
  ASSERT_TRUE(WaitUntil([&] { return Has(ReadFile("first.log"), "--- stopped by SIGSTOP ---"); }))
      << ReadFile("first.log");
  const pid_t stopped = TracedChildOf(first->pid());
  ASSERT_GT(stopped, 0);

  const auto second = StartPkzip(GetParam().args, WithInput(GetParam().input));
  if (GetParam().waits) {
    EXPECT_TRUE(WaitUntil([&] { return Has(second->Output(), "Waiting for another run to finish with UPLOAD.ZIP"); }))
        << second->Output();
  } else {
    EXPECT_EQ(second->WaitForExit(), 0) << second->Output();
  }
  ASSERT_EQ(kill(stopped, SIGCONT), 0);

  EXPECT_EQ(first->WaitForExit(), 0) << first->Output();
  EXPECT_EQ(second->WaitForExit(), 0) << second->Output();
  // The first run found its new archive made by the second and updated that one instead.
  EXPECT_EQ(Has(first->Output(), "Creating ZIP: UPLOAD.ZIP\nUpdating ZIP: UPLOAD.ZIP\n"), !GetParam().archive_exists)
      << first->Output();
  EXPECT_EQ(Names(Listing(kArchive)), GetParam().entries);
  if (!GetParam().comment.empty()) ExpectComment(kArchive, GetParam().comment);
  ExpectTestsOk(kArchive);
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Runs, pkzip_concurrent, testing::ValuesIn(kSeconds), testing_support::CaseName());

// A run stopped while its temporary file has a name: written named from the start (as
// on a file system without unnamed files) and stopped after syncing it, or written
// unnamed and stopped once linked under its temporary name.
struct Named {
  const char* name;
  bool forced;
  std::string stop_after;
};

void PrintTo(const Named& named, std::ostream* out) { *out << named.name; }

class pkzip_concurrent_cleanup : public PkzipTest, public testing::WithParamInterface<Named> {};

// Another run in the same directory removes what killed runs left there, but not the
// file of a run that is still writing it.
TEST_P(pkzip_concurrent_cleanup, LeavesTheTemporaryFileOfARunningUpdateAlone) {
  std::string why;
  if (!CanTrace(why)) GTEST_SKIP() << "strace cannot trace here: " << why;
  WriteFile("readme.txt", "read me\n");
  WriteFile("A.DIZ", "first\r\n");
  WriteFile("B.DIZ", "second\r\n");
  MakeZip(kArchive, {"readme.txt"});
  const std::vector<std::string> args{"-a", kArchive, "A.DIZ"};
  std::vector<std::string> strace_args;
  if (GetParam().forced) strace_args = ForcedNamedTemporary(*this, args, "", kArchive);
  const std::string stop = GetParam().stop_after;
  const auto first = StartTracedPkzip(Joined(strace_args, {"-o", Path("first.log"), "-e", "trace=openat," + stop, "-e",
                                                           "inject=" + stop + ":signal=SIGSTOP:when=1"}),
                                      args);
  ASSERT_TRUE(WaitUntil([&] { return Has(ReadFile("first.log"), "--- stopped by SIGSTOP ---"); }))
      << ReadFile("first.log");
  const pid_t stopped = TracedChildOf(first->pid());
  ASSERT_GT(stopped, 0);
  const std::vector<std::string> being_written = Temporaries();
  ASSERT_EQ(being_written.size(), 1u);

  const ChildResult other = Pkzip({"-a", "OTHER.ZIP", "B.DIZ"});

  EXPECT_EQ(other.exit_code, 0) << other.output;
  EXPECT_EQ(Temporaries(), being_written);
  ASSERT_EQ(kill(stopped, SIGCONT), 0);
  EXPECT_EQ(first->WaitForExit(), 0) << first->Output();
  EXPECT_EQ(Names(Listing(kArchive)), (std::vector<std::string>{"A.DIZ", "readme.txt"}));
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Paths, pkzip_concurrent_cleanup,
                         testing::Values(Named{"WrittenNamed", true, "fsync"},
                                         Named{"LinkedAtTheEnd", false, "linkat"}),
                         testing_support::CaseName());

class pkzip_concurrent_rounds : public PkzipTest, public testing::WithParamInterface<bool> {};

// Two runs started together, as they come: whichever way they meet, both files end up in
// the archive.
TEST_P(pkzip_concurrent_rounds, TwoRunsAtOnceBothAddTheirFile) {
  const bool archive_exists = GetParam();
  WriteFile("readme.txt", "read me\n");
  WriteFile("A.DIZ", "first\r\n");
  WriteFile("B.DIZ", "second\r\n");
  std::vector<std::string> expected{"A.DIZ", "B.DIZ"};
  if (archive_exists) expected.push_back("readme.txt");
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::filesystem::remove(Path(kArchive));
    if (archive_exists) MakeZip(kArchive, {"readme.txt"});

    const auto a = StartPkzip({"-a", kArchive, "A.DIZ"});
    const auto b = StartPkzip({"-a", kArchive, "B.DIZ"});

    EXPECT_EQ(a->WaitForExit(), 0) << a->Output();
    EXPECT_EQ(b->WaitForExit(), 0) << b->Output();
    EXPECT_EQ(Names(Listing(kArchive)), expected);
    ExpectTestsOk(kArchive);
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Archives, pkzip_concurrent_rounds, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& param) { return param.param ? "Existing" : "New"; });

// A lock that the test holds itself and never gives up: the run waits as long as
// PKZIP_LOCK_WAIT says, then fails with errorlevel 18 and leaves everything as it was.
struct Held {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  int wait_seconds;
};

void PrintTo(const Held& held, std::ostream* out) { *out << held.name; }

const Held kHeld[] = {
    {"Add", {"-a", kArchive, "A.DIZ"}, "", 1},
    {"Comment", {kArchive, "-z"}, "the comment\r\n", 2},
    {"AddWithoutWaiting", {"-a", kArchive, "A.DIZ"}, "", 0},
};

class pkzip_lock_held : public PkzipTest, public testing::WithParamInterface<Held> {};

TEST_P(pkzip_lock_held, GivesUpWithErrorlevel18AfterTheWait) {
  WriteFile("readme.txt", "read me\n");
  WriteFile("A.DIZ", "first\r\n");
  MakeZip(kArchive, {"readme.txt"});
  const int lock = open(Path(kArchive).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  const auto before = Snapshot();
  const int wait = GetParam().wait_seconds;

  const auto start = std::chrono::steady_clock::now();
  const auto run =
      StartPkzip(GetParam().args, WithEnvironment("PKZIP_LOCK_WAIT=" + std::to_string(wait), GetParam().input));
  const std::optional<int> exit_code = run->WaitForExit();
  const auto waited = std::chrono::steady_clock::now() - start;
  close(lock);

  EXPECT_EQ(exit_code, 18) << run->Output();
  const std::string seconds = std::to_string(wait) + (wait == 1 ? " second" : " seconds");
  EXPECT_TRUE(
      Has(run->Output(), "PKZIP: (E18) Can't open UPLOAD.ZIP (another run kept it locked for " + seconds + ")\n"))
      << run->Output();
  EXPECT_EQ(Has(run->Output(), "Waiting for another run to finish with UPLOAD.ZIP ...\n"), wait > 0) << run->Output();
  EXPECT_GE(waited, std::chrono::seconds(wait));
  EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Runs, pkzip_lock_held, testing::ValuesIn(kHeld), testing_support::CaseName());

}  // namespace
}  // namespace pkzip_test
