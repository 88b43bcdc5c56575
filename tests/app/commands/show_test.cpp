// talvo show through the program itself: each BBS program's listing of a few small
// descriptions, checked whole; the colours on a terminal.
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "run_talvo.h"
#include "support/case_name.h"
#include "support/pty_child.h"
#include "support/scratch_dir.h"

namespace {

using commands_test::RunTalvo;
using testing_support::ChildResult;
using testing_support::WriteBytes;

// Noon (UTC) on 22 August 2026: the same date in every time zone of the tests.
std::time_t UploadTime() {
  std::tm noon{};
  noon.tm_year = 2026 - 1900;
  noon.tm_mon = 7;
  noon.tm_mday = 22;
  noon.tm_hour = 12;
  return timegm(&noon);
}

const std::string kRelease =
    "MYTOOL 1.0 - a small tool for BBS sysops\r\n"
    "Lists uploads, checks archives and writes\r\n"
    "reports. Freeware.\r\n";

// Colour codes of three kinds, a tab, a line ended by CR alone, and a line wider
// than icy_board's column leaves.
const std::string kCodes =
    "|13Mount \x1b[1;31mDoom\x1b[0m @X0Ehere\r\n"
    "Tab\there, then a CR\rover\r\n"
    "This line holds far more than the 47 columns icy_board leaves.\r\n";

class ShowTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    WriteBytes(Path(name), bytes);
    utimbuf times{UploadTime(), UploadTime()};
    ASSERT_EQ(utime(Path(name).c_str(), &times), 0);
  }
  ChildResult Show(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {"show"};
    all.insert(all.end(), args.begin(), args.end());
    return RunTalvo(all, "", dir_.path());
  }

  testing_support::ScratchDir dir_;
};

TEST_F(ShowTest, EachProgramListsTheDescription) {
  Write("FILE_ID.DIZ", kRelease);
  ChildResult shown = Show({"FILE_ID.DIZ"});
  EXPECT_EQ(shown.exit_code, 0);
  EXPECT_EQ(shown.errors, "");
  EXPECT_EQ(shown.output,
            "Synchronet\n"
            "FILE_ID .DIZ+A   105 MYTOOL 1.0 - a small tool for BBS sysops Lists uploads, ch\n"
            "MYTOOL 1.0 - a small tool for BBS sysops\n"
            "Lists uploads, checks archives and writes\n"
            "reports. Freeware.\n"
            "\n"
            "WWIV\n"
            "1  FILE_ID .DIZ    1k    0 MYTOOL 1.0 - a small tool for BBS sysops\n"
            " Lists uploads, checks archives and writes\n"
            " reports. Freeware.\n"
            "\n"
            "ENiGMA\n"
            "FILE_ID.DIZ - 105 B - uploaded 08/22/2026\n"
            "MYTOOL 1.0 - a small tool for BBS sysops\n"
            "Lists uploads, checks archives and writes\n"
            "reports. Freeware.\n"
            "\n"
            "icy_board\n"
            "FILE_ID.DIZ     105 B  08/22/26  MYTOOL 1.0 - a small tool for BBS sysops\n"
            "                                 Lists uploads, checks archives and writes\n"
            "                                 reports. Freeware.\n");
}

struct OneProgram {
  const char* name;
  std::string bbs;
  std::string output;
};

void PrintTo(const OneProgram& row, std::ostream* out) { *out << row.name; }

const OneProgram kCodesShown[] = {
    // The colours became Ctrl-A codes and the pipe and @X codes stayed text; the
    // summary lost the tab and the CR and ran the words together; the terminal moves
    // to the tab stop, and the CR alone takes it back to the start of the row.
    {"Synchronet", "synchronet",
     "CODES   .DIZ+A   125 13Mount Doom @X0Ehere Tabhere, then a CRover This line hol\n"
     "|13Mount Doom @X0Ehere\n"
     "over    here, then a CR\n"
     "This line holds far more than the 47 columns icy_board leaves.\n"},
    // The pipe code is a colour, the ANSI goes to the terminal; the summary's line
    // leaves the extended description, whose lines start a column in.
    {"Wwiv", "wwiv",
     "1  CODES   .DIZ    1k    0 Mount Doom @X0Ehere\n"
     "over    here, then a CR\n"
     " This line holds far more than the 47 columns icy_board leaves.\n"},
    // Every code a colour; a CR is a line end; the view is 45 columns wide.
    {"Enigma", "enigma",
     "CODES.DIZ - 125 B - uploaded 08/22/2026\n"
     "Mount Doom here\n"
     "Tab here, then a CR\n"
     "over\n"
     "This line holds far more than the 47 columns\n"
     "icy_board leaves.\n"},
    // The CR is dropped and the pipe code is text; @X is a colour; each line from
    // column 33, the terminal wrapping at 80.
    {"IcyBoard", "icy_board",
     "CODES.DIZ       125 B  08/22/26  |13Mount Doom here\n"
     "                                 Tab    here, then a CRover\n"
     "                                 This line holds far more than the 47 columns ic\n"
     "y_board leaves.\n"},
};

class ShowOneProgram : public ShowTest, public testing::WithParamInterface<OneProgram> {};

TEST_P(ShowOneProgram, ShowsItsOwnCutsAndCodes) {
  const OneProgram& c = GetParam();
  Write("CODES.DIZ", kCodes);
  ChildResult shown = Show({"--bbs", c.bbs, "CODES.DIZ"});
  EXPECT_EQ(shown.exit_code, 0) << shown.errors;
  EXPECT_EQ(shown.output, c.output);
}

INSTANTIATE_TEST_SUITE_P(Codes, ShowOneProgram, testing::ValuesIn(kCodesShown), testing_support::CaseName());

TEST_F(ShowTest, FromAnArchiveEachProgramTakesItsFile) {
  std::string ans = "\x1b[1;33mUTILS\x1b[0m 2.1 for the sysop\r\n";
  Write("FILE_ID.ANS", ans);
  Write("FILE_ID.DIZ", "UTILS 2.1 - small tools\r\nfor the sysop.\r\n");
  testing_support::ChildOptions options;
  options.cwd = dir_.path();
  ASSERT_EQ(
      testing_support::RunChild({"zip", "-q", "-X", "UPLOAD.ZIP", "FILE_ID.ANS", "FILE_ID.DIZ"}, options).exit_code, 0);
  utimbuf times{UploadTime(), UploadTime()};
  ASSERT_EQ(utime(Path("UPLOAD.ZIP").c_str(), &times), 0);
  ChildResult shown = Show({"UPLOAD.ZIP"});
  EXPECT_EQ(shown.exit_code, 0) << shown.errors;
  std::string size = std::to_string(testing_support::ReadBytes(Path("UPLOAD.ZIP")).size());
  auto right = [](const std::string& text, std::size_t width) { return std::string(width - text.size(), ' ') + text; };
  std::string expected = "Synchronet (FILE_ID.ANS)\n";
  expected += "UPLOAD  .ZIP+A" + right(size, 6) + " UTILS 2.1 for the sysop\n";
  expected += "UTILS 2.1 for the sysop\n\n";
  expected += "WWIV (FILE_ID.DIZ)\n";
  expected += "1  UPLOAD  .ZIP    1k    0 UTILS 2.1 - small tools\n";
  expected += " for the sysop.\n\n";
  expected += "ENiGMA (FILE_ID.ANS)\n";
  expected += "UPLOAD.ZIP - " + size + " B - uploaded 08/22/2026\n";
  expected += "UTILS 2.1 for the sysop\n\n";
  expected += "icy_board (FILE_ID.ANS)\n";
  expected += "UPLOAD.ZIP   " + right(size + " B", 8) + "  08/22/26  UTILS 2.1 for the sysop\n";
  EXPECT_EQ(shown.output, expected);
}

TEST_F(ShowTest, ColoursOnATerminalOnly) {
  Write("PIPE.DIZ", "|12Red\r\n");
  std::string talvo = testing_support::TalvoProgram();
  std::string path = Path("PIPE.DIZ");
  testing_support::PtyChild child(80, 25, [&](int) {
    execl(talvo.c_str(), talvo.c_str(), "show", "--bbs", "wwiv", path.c_str(), static_cast<char*>(nullptr));
    return 127;
  });
  ASSERT_TRUE(child.WaitForExit().has_value());
  // |12 is bright red; the rest of the line as printinfo() colours it.
  EXPECT_NE(child.output().find("\x1b[0;91;40mRed\x1b[0m"), std::string::npos) << child.output();
  ChildResult piped = Show({"--bbs", "wwiv", "PIPE.DIZ"});
  EXPECT_EQ(piped.output, "1  PIPE    .DIZ    1k    0 Red\n");
}

TEST_F(ShowTest, HelpNamesEachProgram) {
  ChildResult help = Show({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.output.rfind("Usage: talvo show [--bbs synchronet|wwiv|enigma|icy_board] FILE\n", 0), 0u)
      << help.output;
  for (const char* program : {"\n  synchronet  ", "\n  wwiv        ", "\n  enigma      ", "\n  icy_board   "})
    EXPECT_NE(help.output.find(program), std::string::npos) << program;
}

TEST_F(ShowTest, RefusesWhatItDoesNotTake) {
  Write("FILE_ID.DIZ", kRelease);
  ChildResult unknown = Show({"--bbs", "mystic", "FILE_ID.DIZ"});
  EXPECT_EQ(unknown.exit_code, 64);
  EXPECT_EQ(unknown.errors,
            "talvo show: unknown BBS program 'mystic' (synchronet, wwiv, enigma or icy_board) (see talvo show "
            "--help)\n");
  EXPECT_EQ(Show({"FILE_ID.DIZ", "OTHER.DIZ"}).exit_code, 64);
  EXPECT_EQ(Show({}).exit_code, 64);
  ChildResult missing = Show({"NONE.DIZ"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.errors, "talvo show: cannot open NONE.DIZ: No such file or directory\n");
  EXPECT_EQ(missing.output, "");
}

}  // namespace
