// talvo check through the program itself: files told apart by their content, the
// description inside an archive, and how the findings are printed.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "run_talvo.h"
#include "support/case_name.h"
#include "support/scratch_dir.h"

namespace {

using commands_test::RunTalvo;
using testing_support::ChildResult;
using testing_support::WriteBytes;

// Runs talvo's check command as a child process and compares its exit status, standard output and
// standard error with literal text. The fixture keeps one scratch directory: a test first writes
// files or builds a zip there, then runs the command on their bare names. The plain tests cover
// loose files, standard input and unreadable files, while the parameterised one walks a table of
// archives. This shared text draws no warnings; its first line is 36 columns wide, and its second
// shows which summaries join lines.
const std::string kGood = "UTILS 2.1 - a handful of small tools\r\nfor the sysop.\r\n";

// gtest builds a new fixture object for each test and each table row, so dir_ is never shared
// between two tests.
class CheckTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
  // Files are named relative to the scratch directory, so the expected text can begin with
  // "FILE_ID.DIZ:" and hold no path that changes from run to run. The order of files is the order
  // of the reports; input is what a file named "-" reads.
  ChildResult Check(const std::vector<std::string>& files, const std::string& input = "") const {
    std::vector<std::string> args = {"check"};
    args.insert(args.end(), files.begin(), files.end());
    return RunTalvo(args, input, dir_.path());
  }
  // An archive made by Info-ZIP's zip of these files, in this order (directories
  // made as needed).
  void MakeZip(const std::string& archive, const std::vector<std::pair<std::string, std::string>>& files) const {
    // -D leaves out directory entries and -X extra file attributes, so the archive lists just the
    // members a row names.
    std::vector<std::string> argv = {"zip", "-q", "-X", "-D", archive};
    for (const auto& [name, bytes] : files) {
      // Takes the part before the last slash: "docs/FILE_ID.DIZ" makes "docs", and a name without
      // a slash makes nothing.
      if (auto slash = name.rfind('/'); slash != std::string::npos)
        testing_support::MakeDir(Path(name.substr(0, slash)));
      // The members exist as real files first, so the row with both FILE_ID.DIZ and file_id.diz
      // needs a file system that tells case apart; elsewhere the second would overwrite the first.
      WriteBytes(Path(name), bytes);
      // Argument order becomes archive order, which the rows depend on: ENiGMA takes the first
      // matching member.
      argv.push_back(name);
    }
    // zip has to run inside the scratch directory, since both the archive and the member names are
    // relative to it.
    testing_support::ChildOptions options;
    options.cwd = dir_.path();
    // ASSERT_EQ returns from the enclosing function, so MakeZip must stay void. It ends only
    // MakeZip: the calling test goes on with the failure recorded.
    ASSERT_EQ(testing_support::RunChild(argv, options).exit_code, 0);
  }

  testing_support::ScratchDir dir_;
};

TEST_F(CheckTest, PrintsFindingsAsCompilersDoThenTheSummaries) {
  WriteBytes(Path("FILE_ID.DIZ"), "\r\nUTILS 2.1 - a handful of small tools for the sysop\r\n");
  WriteBytes(Path("GOOD.DIZ"), kGood);
  ChildResult checked = Check({"FILE_ID.DIZ", "GOOD.DIZ"});
  // One file with warnings is enough for status 1, though GOOD.DIZ has none.
  EXPECT_EQ(checked.exit_code, 1);
  EXPECT_EQ(checked.errors, "");
  // The whole output is compared, which fixes the order as well: for each file its warnings by
  // position, then the summary notes, then the count. Synchronet's summary of GOOD.DIZ joins both
  // lines, WWIV's stops after the first.
  EXPECT_EQ(checked.output,
            "FILE_ID.DIZ:1:1: warning: 1 blank line at the start: ENiGMA and icy_board show it, Synchronet, WWIV and "
            "Mystic skip it\n"
            "FILE_ID.DIZ:2:46: warning: line is 50 columns wide: PCBoard-style listings cut it after column 45, "
            "icy_board's list (from column 33) wraps it after 47, ENiGMA's file browser wraps it at 45, Mystic keeps "
            "it\n"
            "FILE_ID.DIZ: note: Synchronet's one-line summary: \"UTILS 2.1 - a handful of small tools for the sysop\"\n"
            "FILE_ID.DIZ: note: WWIV's one-line summary: \"UTILS 2.1 - a handful of small tools for the sysop\"\n"
            "FILE_ID.DIZ: 2 warnings\n"
            "GOOD.DIZ: note: Synchronet's one-line summary: \"UTILS 2.1 - a handful of small tools for the sysop.\"\n"
            "GOOD.DIZ: note: WWIV's one-line summary: \"UTILS 2.1 - a handful of small tools\"\n"
            "GOOD.DIZ: no warnings\n");

  ChildResult clean = Check({"-"}, kGood);
  // The two summary notes are still printed here, so notes alone leave the status at 0.
  EXPECT_EQ(clean.exit_code, 0) << clean.output;
  EXPECT_NE(clean.output.find("<stdin>: no warnings\n"), std::string::npos) << clean.output;
}

struct Archive {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // in archive order
  // Exit status: 0 only for the row without warnings, 1 for the others.
  int status;
  // Held without line ends, which the test adds. Adjacent literals form one line, so a comma, not
  // a source line break, ends an entry.
  std::vector<std::string> lines;  // the whole output, line by line
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Archive; a
// failing row is then shown by its name.
void PrintTo(const Archive& row, std::ostream* out) { *out << row.name; }

// Without the colour codes this is "UTILS 2.1 for the sysop", 23 columns, which is what the
// summary note must quote.
const std::string kAnsi = "\x1b[1;33mUTILS\x1b[0m 2.1 for the sysop\r\n";

// In each row, warnings about the archive come first, then the reports on members in archive
// order, then a count equal to the warning lines above it: EmptyDizBesideSdi has two for the
// archive and one for the member, so 3. A summary note stands under the member that program takes,
// and is absent when it takes none or an empty one.
const Archive kArchives[] = {
    {"Clean",
     {{"FILE_ID.DIZ", kGood}, {"TOOL.EXE", "MZ"}},
     0,
     {"UPLOAD.ZIP(FILE_ID.DIZ): note: Synchronet's one-line summary: \"UTILS 2.1 - a handful of small tools for the "
      "sysop.\"",
      "UPLOAD.ZIP(FILE_ID.DIZ): note: WWIV's one-line summary: \"UTILS 2.1 - a handful of small tools\"",
      "UPLOAD.ZIP: no warnings"}},
    {"NoDescription",
     {{"TOOL.EXE", "MZ"}},
     1,
     {"UPLOAD.ZIP: warning: no FILE_ID.DIZ: Synchronet, WWIV, ENiGMA and icy_board find no description in it",
      "UPLOAD.ZIP: 1 warning"}},
    {"OnlyDescSdi",
     {{"DESC.SDI", kGood}},
     1,
     {"UPLOAD.ZIP: warning: no FILE_ID.DIZ, only DESC.SDI: Synchronet, WWIV, ENiGMA and icy_board show it; Mystic and "
      "DOS-era readers look for FILE_ID.DIZ alone",
      "UPLOAD.ZIP(DESC.SDI): note: Synchronet's one-line summary: \"UTILS 2.1 - a handful of small tools for the "
      "sysop.\"",
      "UPLOAD.ZIP(DESC.SDI): note: WWIV's one-line summary: \"UTILS 2.1 - a handful of small tools\"",
      "UPLOAD.ZIP: 1 warning"}},
    // ENiGMA alone takes DESCRIPT.ION (config_default.js), and checks its text.
    {"DescriptIonAlone",
     {{"DESCRIPT.ION", "TOOL.EXE\tA tool\r\n"}},
     1,
     {"UPLOAD.ZIP: warning: no FILE_ID.DIZ: Synchronet, WWIV and icy_board find no description, ENiGMA shows "
      "\"DESCRIPT.ION\"; Mystic and DOS-era readers look for FILE_ID.DIZ alone",
      "UPLOAD.ZIP(DESCRIPT.ION):1:9: warning: tab: Synchronet's summary drops it, joining the words, WWIV moves to "
      "the next tab stop, Mystic deletes it; use spaces",
      "UPLOAD.ZIP: 2 warnings"}},
    // Synchronet always prefers FILE_ID.ANS, ENiGMA takes the first, icy_board ranks
    // it above FILE_ID.DIZ, WWIV never asks for it; each file is checked, the ANSI
    // art by its own rules (its colours are no fault).
    {"AnsFirst",
     {{"FILE_ID.ANS", kAnsi}, {"FILE_ID.DIZ", kGood}},
     1,
     {"UPLOAD.ZIP: warning: the BBS programs show different files: Synchronet, ENiGMA and icy_board show "
      "\"FILE_ID.ANS\", WWIV shows \"FILE_ID.DIZ\"",
      "UPLOAD.ZIP(FILE_ID.ANS): note: Synchronet's one-line summary: \"UTILS 2.1 for the sysop\"",
      "UPLOAD.ZIP(FILE_ID.DIZ): note: WWIV's one-line summary: \"UTILS 2.1 - a handful of small tools\"",
      "UPLOAD.ZIP: 1 warning"}},
    {"Pcb",
     {{"FILE_ID.DIZ", kGood}, {"FILE_ID.PCB", "@X0EUTILS 2.1\r\n"}},
     1,
     {"UPLOAD.ZIP: warning: the BBS programs show different files: Synchronet, WWIV and ENiGMA show \"FILE_ID.DIZ\", "
      "icy_board shows \"FILE_ID.PCB\"",
      "UPLOAD.ZIP(FILE_ID.DIZ): note: Synchronet's one-line summary: \"UTILS 2.1 - a handful of small tools for the "
      "sysop.\"",
      "UPLOAD.ZIP(FILE_ID.DIZ): note: WWIV's one-line summary: \"UTILS 2.1 - a handful of small tools\"",
      "UPLOAD.ZIP: 1 warning"}},
    {"SeveralInOrder",
     {{"DESC.SDI", kGood}, {"FILE_ID.DIZ", kGood}, {"FILE_ID.ANS", kAnsi}},
     1,
     {"UPLOAD.ZIP: warning: the BBS programs show different files: Synchronet and icy_board show \"FILE_ID.ANS\", WWIV "
      "shows \"FILE_ID.DIZ\", ENiGMA shows \"DESC.SDI\"",
      "UPLOAD.ZIP(FILE_ID.DIZ): note: WWIV's one-line summary: \"UTILS 2.1 - a handful of small tools\"",
      "UPLOAD.ZIP(FILE_ID.ANS): note: Synchronet's one-line summary: \"UTILS 2.1 for the sysop\"",
      "UPLOAD.ZIP: 1 warning"}},
    {"EmptyDizBesideSdi",
     {{"FILE_ID.DIZ", ""}, {"DESC.SDI", kGood}},
     1,
     {"UPLOAD.ZIP: warning: the BBS programs show different files: Synchronet shows \"DESC.SDI\", WWIV, ENiGMA and "
      "icy_board show \"FILE_ID.DIZ\"",
      "UPLOAD.ZIP: warning: \"FILE_ID.DIZ\" is empty: Synchronet skips it and shows \"DESC.SDI\", WWIV and icy_board "
      "take it and show no description, ENiGMA shows an empty description",
      "UPLOAD.ZIP(FILE_ID.DIZ): warning: no text: the description is empty",
      "UPLOAD.ZIP(DESC.SDI): note: Synchronet's one-line summary: \"UTILS 2.1 - a handful of small tools for the "
      "sysop.\"",
      "UPLOAD.ZIP: 3 warnings"}},
    {"SecondInASubdirectory",
     {{"FILE_ID.DIZ", kGood}, {"docs/FILE_ID.DIZ", "Other text\r\n"}},
     1,
     {"UPLOAD.ZIP: warning: a second FILE_ID.DIZ, \"docs/FILE_ID.DIZ\": ENiGMA and icy_board take the first of them in "
      "the archive, here \"FILE_ID.DIZ\"",
      "UPLOAD.ZIP(FILE_ID.DIZ): note: Synchronet's one-line summary: \"UTILS 2.1 - a handful of small tools for the "
      "sysop.\"",
      "UPLOAD.ZIP(FILE_ID.DIZ): note: WWIV's one-line summary: \"UTILS 2.1 - a handful of small tools\"",
      "UPLOAD.ZIP: 1 warning"}},
    {"SecondInAnotherCase",
     {{"FILE_ID.DIZ", kGood}, {"file_id.diz", "Other text\r\n"}},
     1,
     {"UPLOAD.ZIP: warning: a second FILE_ID.DIZ, \"file_id.diz\": ENiGMA and icy_board take the first of them in the "
      "archive, here \"FILE_ID.DIZ\"; Synchronet and WWIV extract both and may take either",
      "UPLOAD.ZIP(FILE_ID.DIZ): note: Synchronet's one-line summary: \"UTILS 2.1 - a handful of small tools for the "
      "sysop.\"",
      "UPLOAD.ZIP(FILE_ID.DIZ): note: WWIV's one-line summary: \"UTILS 2.1 - a handful of small tools\"",
      "UPLOAD.ZIP: 1 warning"}},
    {"NotAtTheRoot",
     {{"pkg/FILE_ID.DIZ", kGood}},
     1,
     {"UPLOAD.ZIP: warning: the BBS programs show different files: Synchronet and icy_board show \"pkg/FILE_ID.DIZ\", "
      "WWIV and ENiGMA find no description",
      "UPLOAD.ZIP: warning: FILE_ID.DIZ is not at the root but \"pkg/FILE_ID.DIZ\": Synchronet and icy_board take it, "
      "ENiGMA finds it but shows no description, WWIV looks at the root alone",
      "UPLOAD.ZIP(pkg/FILE_ID.DIZ): note: Synchronet's one-line summary: \"UTILS 2.1 - a handful of small tools for "
      "the sysop.\"",
      "UPLOAD.ZIP: 2 warnings"}},
    {"FaultInside",
     {{"FILE_ID.DIZ", "UTILS\tfor DOS\r\n"}},
     1,
     {"UPLOAD.ZIP(FILE_ID.DIZ):1:6: warning: tab: Synchronet's summary drops it, joining the words, WWIV moves to the "
      "next tab stop, Mystic deletes it; use spaces",
      "UPLOAD.ZIP(FILE_ID.DIZ): note: Synchronet's one-line summary: \"UTILSfor DOS\"",
      "UPLOAD.ZIP(FILE_ID.DIZ): note: WWIV's one-line summary: \"UTILS?for DOS\"", "UPLOAD.ZIP: 1 warning"}},
};

// CheckTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CheckArchive : public CheckTest, public testing::WithParamInterface<Archive> {};

TEST_P(CheckArchive, ReportsItsDescription) {
  const Archive& c = GetParam();
  // The name is fixed because every expected line in the table starts with it.
  MakeZip("UPLOAD.ZIP", c.files);
  ChildResult checked = Check({"UPLOAD.ZIP"});
  EXPECT_EQ(checked.exit_code, c.status) << checked.output;
  EXPECT_EQ(checked.errors, "");
  std::string expected;
  for (const std::string& line : c.lines) expected += line + "\n";
  // Comparing the whole text makes an extra or reordered line fail too, not just a missing one.
  EXPECT_EQ(checked.output, expected);
}

// Without this the TEST_P body has no rows to run on.
INSTANTIATE_TEST_SUITE_P(Archives, CheckArchive, testing::ValuesIn(kArchives), testing_support::CaseName());

TEST_F(CheckTest, TellsFilesApartByContent) {
  // A zip by any name is an archive, a text by any name a description.
  MakeZip("UPLOAD.ZIP", {{"FILE_ID.DIZ", kGood}});
  // The renamed file keeps its zip content, and no UPLOAD.ZIP is left behind.
  std::rename(Path("UPLOAD.ZIP").c_str(), Path("UPLOAD.BIN").c_str());
  WriteBytes(Path("TEXT.ZIP"), kGood);
  ChildResult checked = Check({"UPLOAD.BIN", "TEXT.ZIP"});
  EXPECT_EQ(checked.exit_code, 0) << checked.output;
  // The member name in parentheses shows that the file was opened as an archive.
  EXPECT_NE(checked.output.find("UPLOAD.BIN(FILE_ID.DIZ): note: "), std::string::npos) << checked.output;
  // The leading line end ties the match to the start of a line, which works because UPLOAD.BIN's
  // report comes before it.
  EXPECT_NE(checked.output.find("\nTEXT.ZIP: note: "), std::string::npos) << checked.output;

  // What starts as a zip but cannot be read is no description: the reason, and status 1.
  WriteBytes(Path("BAD.ZIP"), "PK\x03\x04 and nothing more");
  // The readable file stands between two that fail, so its report shows that the run goes on after
  // an error.
  checked = Check({"BAD.ZIP", "TEXT.ZIP", "NONE.DIZ"});
  // TEXT.ZIP has no warnings, so the status comes from the two failures alone.
  EXPECT_EQ(checked.exit_code, 1);
  EXPECT_EQ(checked.errors,
            "talvo check: BAD.ZIP is not a zip file or is damaged (no end of central directory)\n"
            "talvo check: cannot open NONE.DIZ: No such file or directory\n");
  // The reason goes to standard error only; the report must not mention the damaged file.
  EXPECT_EQ(checked.output.find("BAD.ZIP"), std::string::npos) << checked.output;
  EXPECT_NE(checked.output.find("TEXT.ZIP: no warnings\n"), std::string::npos) << checked.output;
}

}  // namespace
