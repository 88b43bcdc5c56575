// TALVO.CFG where its name stands for something that is no regular file: where the
// program searches, it is passed over, except a directory, which counts as there;
// named directly it is not read from, and it is never saved into.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "config/config_file.h"
#include "os/file_system.h"
#include "support/case_name.h"
#include "support/non_regular_entries.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::EntryKind;
using testing_support::kNeedsRoot;
using testing_support::kWatchdogSeconds;
using testing_support::MakeDir;
using testing_support::OpenReason;
using testing_support::WriteBytes;

class SpecialFileTest : public testing_support::SpecialEntryTest {
 protected:
  os::FileSystem files;
  std::string ConfigPath;
  talvo::ConfigEntryTable ConfigEntries;
};

TEST_P(SpecialFileTest, TalvoCfgIsPassedOverForTheOneOnPath) {
  if (!Plant("TALVO.CFG")) GTEST_SKIP() << kNeedsRoot;
  MakeDir("onpath");
  WriteBytes("onpath/TALVO.CFG", "/prog\r\n/pk\r\nY\r\nN\r\n");
  ::setenv("PATH", "onpath", 1);
  const std::string expected = dir_.path() + "/onpath/TALVO.CFG";
  EXPECT_EXIT(
      {
        ::alarm(kWatchdogSeconds);
        ConfigPath = talvo::LocateConfig(files);
        talvo::LoadConfig(files, ConfigPath, ConfigEntries);
        std::exit(ConfigPath == expected && ConfigEntries.ArchiverDir == "/pk" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_P(SpecialFileTest, TalvoCfgNamedDirectlyIsNotReadFrom) {
  if (!Plant("TALVO.CFG")) GTEST_SKIP() << kNeedsRoot;
  ConfigPath = dir_.path() + "/TALVO.CFG";
  EXPECT_EXIT(
      {
        ::alarm(kWatchdogSeconds);
        talvo::LoadConfig(files, ConfigPath, ConfigEntries);
      },
      ::testing::ExitedWithCode(5),
      "^Runtime error 5: cannot open .*/TALVO\\.CFG \\(" + OpenReason(kind(), false) + "\\)\n$");
}

TEST_P(SpecialFileTest, TalvoCfgIsNeverSavedIntoIt) {
  if (!Plant("TALVO.CFG")) GTEST_SKIP() << kNeedsRoot;
  ConfigEntries = {".", "/pk", "Y", "N"};
  const std::string reason = testing_support::CreateReason(kind());
  ExpectSaveOutcome(
      "TALVO.CFG", "^Runtime error 5: cannot create \\./TALVO\\.CFG \\(" + reason + "\\)\n$",
      [this] { talvo::SaveConfig(files, ConfigEntries); }, ".\r\n/pk\r\nY\r\nN\r\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFileTest, ::testing::ValuesIn(testing_support::kEntryKinds),
                         testing_support::CaseName());

}  // namespace
