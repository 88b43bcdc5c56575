// FILE_ID.DIZ and DESC.SDI saves stopped after each of their file calls in turn
// (support/interrupted_save.h): the description read back is the old one or the
// new one, and no other name is left.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description/description_text.h"
#include "os/file_system.h"
#include "support/case_name.h"
#include "support/interrupted_save.h"

namespace {

using testing_support::Leftover;
using testing_support::SaveCase;

const talvo::DescriptionLines kNewLines = {"New line one", "", "New line three"};

std::string Joined(const talvo::DescriptionLines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "|";
  return text;
}

std::string ReadDescription() {
  os::FileSystem files;
  talvo::DescriptionLines lines;
  talvo::PresetDescription(lines);
  talvo::LoadExistingDescription(files, lines);
  return Joined(lines);
}

void SaveDiz(os::FileSystem& files) { talvo::WriteDescriptionFile(files, kNewLines, "FILE_ID.DIZ"); }
void SaveSdi(os::FileSystem& files) { talvo::WriteDescriptionFile(files, kNewLines, "DESC.SDI"); }

const std::string kOldDiz = "Old line one\r\nOld line two\r\nOld line three\r\nOld line four\r\n";
const std::string kOldDizText = "Old line one|Old line two|Old line three|Old line four|||||||";
const std::string kPromptText = std::string(talvo::kDescriptionPrompt) + "||||||||||";
const std::string kNewDiz = "New line one\r\nNew line three\r\n";
const std::string kNewDizText = "New line one|New line three|||||||||";

std::vector<SaveCase> Cases() {
  return {
      {.name = "FILE_ID.DIZ where there was none",
       .file = "FILE_ID.DIZ",
       .old_bytes = "",
       .save = SaveDiz,
       .read = ReadDescription,
       .old_text = kPromptText,
       .new_text = kNewDizText,
       .new_bytes = kNewDiz,
       .way = "link"},
      {.name = "FILE_ID.DIZ over an old one",
       .file = "FILE_ID.DIZ",
       .old_bytes = kOldDiz,
       .save = SaveDiz,
       .read = ReadDescription,
       .old_text = kOldDizText,
       .new_text = kNewDizText,
       .new_bytes = kNewDiz,
       .leftover = Leftover::kRightAfterLink,
       .way = "link"},
      {.name = "FILE_ID.DIZ over an old one without files without a name",
       .file = "FILE_ID.DIZ",
       .old_bytes = kOldDiz,
       .save = SaveDiz,
       .read = ReadDescription,
       .old_text = kOldDizText,
       .new_text = kNewDizText,
       .new_bytes = kNewDiz,
       .unnamed = false,
       .leftover = Leftover::kWhileNamed,
       .way = "create-new"},
      {.name = "DESC.SDI written over in place, shorter than before",
       .file = "DESC.SDI",
       .old_bytes = kOldDiz,
       .save = SaveSdi,
       .read = ReadDescription,
       .old_text = kOldDizText,
       .new_text = kNewDizText,
       .new_bytes = kNewDiz,
       .locked = true,
       .way = "truncate"},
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
