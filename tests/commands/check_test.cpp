// talvo check through the program itself: files told apart by their content, the
// description inside an archive, and how the findings are printed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "run_talvo.h"
#include "support/case_name.h"
#include "support/scratch_dir.h"

namespace {

using commands_test::RunTalvo;
using testing_support::ChildResult;
using testing_support::WriteBytes;

const std::string kGood = "UTILS 2.1 - a handful of small tools\r\nfor the sysop.\r\n";

class CheckTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
  ChildResult Check(const std::vector<std::string>& files, const std::string& input = "") const {
    std::vector<std::string> args = {"check"};
    args.insert(args.end(), files.begin(), files.end());
    return RunTalvo(args, input, dir_.path());
  }
  // An archive made by Info-ZIP's zip of these files (directories made as needed).
  void MakeZip(const std::string& archive, const std::map<std::string, std::string>& files) const {
    std::vector<std::string> argv = {"zip", "-q", "-X", "-D", archive};
    for (const auto& [name, bytes] : files) {
      if (auto slash = name.rfind('/'); slash != std::string::npos)
        testing_support::MakeDir(Path(name.substr(0, slash)));
      WriteBytes(Path(name), bytes);
      argv.push_back(name);
    }
    testing_support::ChildOptions options;
    options.cwd = dir_.path();
    ASSERT_EQ(testing_support::RunChild(argv, options).exit_code, 0);
  }

  testing_support::ScratchDir dir_;
};

TEST_F(CheckTest, PrintsFindingsAsCompilersDoThenTheSummaries) {
  WriteBytes(Path("FILE_ID.DIZ"), "\r\nUTILS 2.1 - a handful of small tools for the sysop\r\n");
  WriteBytes(Path("GOOD.DIZ"), kGood);
  ChildResult checked = Check({"FILE_ID.DIZ", "GOOD.DIZ"});
  EXPECT_EQ(checked.exit_code, 1);
  EXPECT_EQ(checked.errors, "");
  EXPECT_EQ(checked.output,
            "FILE_ID.DIZ:1:1: warning: 1 blank line at the start: Mystic and WWIV strip them, other BBS software "
            "shows them\n"
            "FILE_ID.DIZ:2:46: warning: line is 50 columns wide: PCBoard-style listings cut it after column 45 "
            "(icy_board after 47), Mystic keeps it\n"
            "FILE_ID.DIZ: note: Synchronet's one-line summary: \"UTILS 2.1 - a handful of small tools for the sysop\"\n"
            "FILE_ID.DIZ: note: WWIV's one-line summary: \"UTILS 2.1 - a handful of small tools for the sysop\"\n"
            "FILE_ID.DIZ: 2 warnings\n"
            "GOOD.DIZ: note: Synchronet's one-line summary: \"UTILS 2.1 - a handful of small tools for the sysop.\"\n"
            "GOOD.DIZ: note: WWIV's one-line summary: \"UTILS 2.1 - a handful of small tools\"\n"
            "GOOD.DIZ: no warnings\n");

  ChildResult clean = Check({"-"}, kGood);
  EXPECT_EQ(clean.exit_code, 0) << clean.output;
  EXPECT_NE(clean.output.find("<stdin>: no warnings\n"), std::string::npos) << clean.output;
}

struct Archive {
  const char* name;
  std::map<std::string, std::string> files;
  int status;
  std::vector<std::string> lines;  // each a line of the output
};

const Archive kArchives[] = {
    {"Clean", {{"FILE_ID.DIZ", kGood}, {"TOOL.EXE", "MZ"}}, 0, {"UPLOAD.ZIP: no warnings"}},
    {"NoDescription",
     {{"TOOL.EXE", "MZ"}},
     1,
     {"UPLOAD.ZIP: warning: no FILE_ID.DIZ: BBS software finds no description in it"}},
    {"OnlyDescSdi",
     {{"DESC.SDI", kGood}},
     1,
     {"UPLOAD.ZIP: warning: no FILE_ID.DIZ, only DESC.SDI, which fewer BBS programs read",
      "UPLOAD.ZIP(DESC.SDI): note: WWIV's one-line summary: \"UTILS 2.1 - a handful of small tools\""}},
    {"SecondInASubdirectory",
     {{"FILE_ID.DIZ", kGood}, {"docs/FILE_ID.DIZ", "Other text\r\n"}},
     1,
     {"UPLOAD.ZIP: warning: a second FILE_ID.DIZ, \"docs/FILE_ID.DIZ\": some BBS software would take it instead of "
      "\"FILE_ID.DIZ\""}},
    {"SecondInAnotherCase",
     {{"FILE_ID.DIZ", kGood}, {"file_id.diz", "Other text\r\n"}},
     1,
     {"UPLOAD.ZIP: warning: a second FILE_ID.DIZ, \"file_id.diz\": some BBS software would take it instead of "
      "\"FILE_ID.DIZ\""}},
    {"NotAtTheRoot",
     {{"pkg/FILE_ID.DIZ", kGood}},
     1,
     {"UPLOAD.ZIP: warning: FILE_ID.DIZ is not at the root but \"pkg/FILE_ID.DIZ\": BBS software looks for it at the "
      "root",
      "UPLOAD.ZIP(pkg/FILE_ID.DIZ): note: Synchronet's one-line summary: "
      "\"UTILS 2.1 - a handful of small tools for the sysop.\""}},
    {"AnsAndSdiBeside",
     {{"FILE_ID.DIZ", kGood}, {"FILE_ID.ANS", "\x1b[1mUTILS\x1b[0m\r\n"}, {"DESC.SDI", kGood}},
     0,
     {"UPLOAD.ZIP: note: FILE_ID.ANS beside FILE_ID.DIZ: BBS software that reads FILE_ID.ANS may show it instead",
      "UPLOAD.ZIP: note: DESC.SDI beside FILE_ID.DIZ: BBS software that reads DESC.SDI may show it instead",
      "UPLOAD.ZIP: no warnings"}},
    {"FaultInside",
     {{"FILE_ID.DIZ", "UTILS\tfor DOS\r\n"}},
     1,
     {"UPLOAD.ZIP(FILE_ID.DIZ):1:6: warning: tab: BBS software shows it as a glyph, a space or a jump to the next "
      "tab stop, Mystic deletes it; use spaces",
      "UPLOAD.ZIP: 1 warning"}},
};

class CheckArchive : public CheckTest, public testing::WithParamInterface<Archive> {};

TEST_P(CheckArchive, ReportsItsDescription) {
  const Archive& c = GetParam();
  MakeZip("UPLOAD.ZIP", c.files);
  ChildResult checked = Check({"UPLOAD.ZIP"});
  EXPECT_EQ(checked.exit_code, c.status) << checked.output;
  EXPECT_EQ(checked.errors, "");
  for (const std::string& line : c.lines)
    EXPECT_NE(("\n" + checked.output).find("\n" + line + "\n"), std::string::npos) << line << "\nin:\n"
                                                                                   << checked.output;
}

INSTANTIATE_TEST_SUITE_P(Archives, CheckArchive, testing::ValuesIn(kArchives), testing_support::CaseName());

TEST_F(CheckTest, TellsFilesApartByContent) {
  // A zip by any name is an archive, a text by any name a description.
  MakeZip("UPLOAD.ZIP", {{"FILE_ID.DIZ", kGood}});
  std::rename(Path("UPLOAD.ZIP").c_str(), Path("UPLOAD.BIN").c_str());
  WriteBytes(Path("TEXT.ZIP"), kGood);
  ChildResult checked = Check({"UPLOAD.BIN", "TEXT.ZIP"});
  EXPECT_EQ(checked.exit_code, 0) << checked.output;
  EXPECT_NE(checked.output.find("UPLOAD.BIN(FILE_ID.DIZ): note: "), std::string::npos) << checked.output;
  EXPECT_NE(checked.output.find("\nTEXT.ZIP: note: "), std::string::npos) << checked.output;

  // What starts as a zip but cannot be read is no description: the reason, and status 1.
  WriteBytes(Path("BAD.ZIP"), "PK\x03\x04 and nothing more");
  checked = Check({"BAD.ZIP", "TEXT.ZIP", "NONE.DIZ"});
  EXPECT_EQ(checked.exit_code, 1);
  EXPECT_EQ(checked.errors,
            "talvo check: BAD.ZIP is not a zip file or is damaged (no end of central directory)\n"
            "talvo check: cannot open NONE.DIZ: No such file or directory\n");
  EXPECT_EQ(checked.output.find("BAD.ZIP"), std::string::npos) << checked.output;
  EXPECT_NE(checked.output.find("TEXT.ZIP: no warnings\n"), std::string::npos) << checked.output;
}

}  // namespace
