// The scratch home that every test program's main() makes before its tests run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

// This process's environment with TMPDIR set to `tmpdir`.
std::vector<std::string> EnvironmentWithTmpdir(const std::string& tmpdir) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::strncmp(*entry, "TMPDIR=", 7) != 0) env.emplace_back(*entry);
  env.push_back("TMPDIR=" + tmpdir);
  return env;
}

// This test program again, running only `test`, with TMPDIR set to `tmpdir`.
testing_support::ChildResult RunThisProgram(const std::string& test, const std::string& tmpdir) {
  testing_support::ChildOptions options;
  options.env = EnvironmentWithTmpdir(tmpdir);
  return testing_support::RunChild({"/proc/self/exe", "--gtest_filter=" + test}, options);
}

TEST(ScratchHomeTest, HomeIsAFreshDirectoryInTheTemporaryOneOpenToEveryUser) {
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string parent = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  const std::string home = std::getenv("HOME");
  EXPECT_EQ(home.rfind(parent + "/talvo-home-", 0), 0u) << home;
  EXPECT_EQ(std::string(std::getenv("XDG_CONFIG_HOME")), home + "/config");
  struct stat info;
  ASSERT_EQ(::stat(home.c_str(), &info), 0) << home;
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0777u);
  EXPECT_EQ(testing_support::Listing(home), std::vector<std::string>{}) << "a fresh directory";
}

TEST(ScratchHomeTest, IsRemovedAtTheEnd) {
  testing_support::ScratchDir tmp;
  const testing_support::ChildResult run =
      RunThisProgram("ScratchHomeTest.HomeIsAFreshDirectoryInTheTemporaryOneOpenToEveryUser", tmp.path());
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
  EXPECT_EQ(testing_support::Listing(tmp.path()), std::vector<std::string>{});
}

struct UnusableCase {
  const char* name;
  const char* tmpdir;  // below a scratch directory
  const char* says;
};

void PrintTo(const UnusableCase& row, std::ostream* out) { *out << row.name; }

class UnusableTmpdirTest : public ::testing::TestWithParam<UnusableCase> {};

// No test runs with the real HOME: the program fails before any test, saying why.
TEST_P(UnusableTmpdirTest, NoTestRunsAndTheProgramFailsSayingWhy) {
  testing_support::ScratchDir scratch;
  testing_support::WriteBytes(scratch.path() + "/file", "");
  const testing_support::ChildResult run =
      RunThisProgram("ScratchHomeTest.*", scratch.path() + "/" + GetParam().tmpdir);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output.rfind("No scratch home for the tests: ", 0), 0u) << run.output;
  EXPECT_NE(run.output.find(GetParam().says), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("[ RUN"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnusableTmpdirTest,
                         ::testing::Values(UnusableCase{"Missing", "missing", "No such file or directory"},
                                           UnusableCase{"RegularFile", "file", "Not a directory"}),
                         testing_support::CaseName());

}  // namespace
