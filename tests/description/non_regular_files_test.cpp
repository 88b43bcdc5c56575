// FILE_ID.DIZ and DESC.SDI where their names stand for something that is no
// regular file: loading passes such a name over, except a directory, which counts
// as there and fails to open as it always did; saving never writes into it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "description/description_text.h"
#include "os/file_system.h"
#include "support/case_name.h"
#include "support/non_regular_entries.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EntryKind;
using testing_support::kNeedsRoot;
using testing_support::kWatchdogSeconds;
using testing_support::WriteBytes;

class SpecialFileTest : public testing_support::SpecialEntryTest {
 protected:
  // Expects that loading the description with `file` planted passes it over, so that
  // line 1 becomes `line1`; or, for a directory, which counts as there, that the
  // load ends with run-time error 5 on opening it.
  void ExpectLoadOutcome(const std::string& file, const std::string& line1) {
    const std::string quoted = file == "DESC.SDI" ? "DESC\\.SDI" : "FILE_ID\\.DIZ";
    const bool stops = kind() == EntryKind::kDirectory;
    EXPECT_EXIT(
        {
          ::alarm(kWatchdogSeconds);
          talvo::PresetDescription(DescriptionText);
          talvo::LoadExistingDescription(files, DescriptionText);
          std::exit(DescriptionText[0] == line1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(stops ? 5 : 0),
        stops ? "^Runtime error 5: cannot open " + quoted + " \\(Is a directory\\)\n$" : "");
  }

  os::FileSystem files;
  talvo::DescriptionLines DescriptionText;
};

TEST_P(SpecialFileTest, FileIdDizIsPassedOverForDescSdiUnlessADirectory) {
  if (!Plant("FILE_ID.DIZ")) GTEST_SKIP() << kNeedsRoot;
  WriteBytes("DESC.SDI", "from sdi\r\n");
  ExpectLoadOutcome("FILE_ID.DIZ", "from sdi");
}

TEST_P(SpecialFileTest, DescriptionFilesAloneAreEachPassedOverUnlessADirectory) {
  for (const char* name : {"FILE_ID.DIZ", "DESC.SDI"}) {
    SCOPED_TRACE(name);
    if (!Plant(name)) GTEST_SKIP() << kNeedsRoot;
    ExpectLoadOutcome(name, talvo::kDescriptionPrompt);
    fs::remove_all(name);
  }
}

TEST_P(SpecialFileTest, DescriptionFilesAreNeverSavedIntoIt) {
  DescriptionText[0] = "Line one";
  DescriptionText[2] = "Line three";
  const std::string reason = testing_support::CreateReason(kind());
  for (const char* name : {"FILE_ID.DIZ", "DESC.SDI"}) {
    SCOPED_TRACE(name);
    if (!Plant(name)) GTEST_SKIP() << kNeedsRoot;
    const std::string quoted = name == std::string("DESC.SDI") ? "DESC\\.SDI" : "FILE_ID\\.DIZ";
    ExpectSaveOutcome(
        name, "^Runtime error 5: cannot create " + quoted + " \\(" + reason + "\\)\nLine one\nLine three\n$",
        [this, name] { talvo::WriteDescriptionFile(files, DescriptionText, name); }, "Line one\r\nLine three\r\n");
    fs::remove_all(name);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFileTest, ::testing::ValuesIn(testing_support::kEntryKinds),
                         testing_support::CaseName());

}  // namespace
