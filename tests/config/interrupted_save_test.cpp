// TALVO.CFG saves stopped after each of their file calls in turn
// (support/interrupted_save.h): the settings read back are the old ones or the new
// ones, and no other name is left.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/settings_dir.h"
#include "os/file_system.h"
#include "support/case_name.h"
#include "support/interrupted_save.h"

namespace {

using testing_support::Leftover;
using testing_support::SaveCase;

std::string ReadConfig() {
  os::FileSystem files;
  talvo::ConfigEntryTable entries;
  std::string path = talvo::LocateConfig(files);
  talvo::LoadConfig(files, path, entries);
  return path.empty() ? "(none)"
                      : entries.ProgramDir + "|" + entries.ArchiverDir + "|" + entries.VerifyDefault + "|" +
                            entries.CommentDefault;
}

void SaveConfigHere(os::FileSystem& files) { talvo::SaveConfig(files, {".", "/pk", "Y", "N"}); }
void SaveConfigInSettingsDir(os::FileSystem& files) { talvo::SaveConfig(files, {"", "/pk", "Y", "N"}); }

std::vector<SaveCase> Cases() {
  return {
      {.name = "TALVO.CFG written over in place, longer than before",
       .file = "TALVO.CFG",
       .old_bytes = ".\r\n/a\r\n",
       .save = SaveConfigHere,
       .read = ReadConfig,
       .old_text = ".|/a||",
       .new_text = ".|/pk|Y|N",
       .new_bytes = ".\r\n/pk\r\nY\r\nN\r\n",
       .locked = true,
       .way = "truncate"},
      {.name = "TALVO.CFG over an old one",
       .file = "TALVO.CFG",
       .old_bytes = ".\r\n/a\r\nN\r\nN\r\n",
       .save = SaveConfigHere,
       .read = ReadConfig,
       .old_text = ".|/a|N|N",
       .new_text = ".|/pk|Y|N",
       .new_bytes = ".\r\n/pk\r\nY\r\nN\r\n",
       .leftover = Leftover::kRightAfterLink,
       .way = "rename"},
      {.name = "TALVO.CFG in a settings directory not made yet",
       .file = "TALVO.CFG",
       .old_bytes = "",
       .save = SaveConfigInSettingsDir,
       .read = ReadConfig,
       .old_text = "(none)",
       .new_text = "|/pk|Y|N",
       .new_bytes = "\r\n/pk\r\nY\r\nN\r\n",
       .saved_dir = talvo::SettingsDir,
       .way = "mkdir"},
  };
}

class InterruptedSaveTest : public testing_support::InterruptedSaveTest {};

TEST_P(InterruptedSaveTest, EveryStopLeavesTheOldOrTheNewTextAndNoOtherName) {
  ExpectEveryStopLeavesTheOldOrTheNewText();
}

TEST_P(InterruptedSaveTest, EachStepIsSyncedBeforeTheNextDependsOnIt) {
  ExpectEachStepSyncedBeforeTheNextDependsOnIt();
}

INSTANTIATE_TEST_SUITE_P(Saves, InterruptedSaveTest, ::testing::ValuesIn(Cases()), testing_support::CaseName());

}  // namespace
