#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/talvo_tmux.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::RunCommand;
using testing_support::TmuxSession;

using testing_support::kToolPath;

// Whole jobs in the real program with the shipped PKZIP.EXE: TALVO.CFG is found on
// PATH, the archiver directory holds PKZIP.EXE and COMMENT.DIZ, and the work
// directory holds one archive, so the chooser opens on it. TALVO.CFG names the
// archiver's directory, which must fit in 40 characters.
class JobEndToEnd : public testing_support::TalvoInTmux {
 protected:
  JobEndToEnd() : TalvoInTmux(testing_support::kShortPathParent) {
    testing_support::WriteBytes(archiver_ + "/COMMENT.DIZ", "Uploaded to The Board\r\n\xC9\xCD\xBB\r\n");
    defaults_.settings = settings_ + "\r\n" + archiver_ + "\r\nY\r\nY\r\n";
  }

  // The terminal's normal screen, kept aside while the full-screen program runs.
  static std::vector<std::string> NormalScreen(const TmuxSession& tmux) {
    std::vector<std::string> rows;
    std::istringstream lines(tmux.Tmux({"capture-pane", "-p", "-a", "-t", "talvo-test"}).output);
    for (std::string line; std::getline(lines, line);) rows.push_back(Trimmed(line));
    return rows;
  }

  static std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
};

TEST_F(JobEndToEnd, BothFormatsVerificationAndCommentEndInTheArchive) {
  MakeArchive("UPLOAD.ZIP");
  ASSERT_NO_FATAL_FAILURE(Start());
  TmuxSession& tmux = *tmux_;
  OpenEditor();
  ComposeAndProcess("Fast tool for BBS uploads", {"s", "e", "i"});
  WaitForMainMenu();
  const std::vector<std::string> normal = NormalScreen(tmux);
  Quit();

  const std::string expected = "Fast tool for BBS uploads\r\n";
  EXPECT_EQ(ReadBytes(work_ + "/FILE_ID.DIZ"), expected);
  EXPECT_EQ(ReadBytes(work_ + "/DESC.SDI"), expected);
  EXPECT_EQ(Unzip({"-p", archive_, "FILE_ID.DIZ"}), expected);
  EXPECT_EQ(Unzip({"-p", archive_, "DESC.SDI"}), expected);
  EXPECT_EQ(Unzip({"-p", archive_, "readme.txt"}), "inside\n");
  std::string archive_bytes = ReadBytes(archive_);
  const std::string comment = ReadBytes(archiver_ + "/COMMENT.DIZ");
  ASSERT_GE(archive_bytes.size(), comment.size());
  EXPECT_EQ(archive_bytes.substr(archive_bytes.size() - comment.size()), comment);
  EXPECT_NE(Unzip({"-z", archive_}).find("Uploaded to The Board"), std::string::npos);
  EXPECT_EQ(RunCommand({"unzip", "-tq", archive_}, kToolPath).status, 0);

  // Back at the main menu, the normal screen holds what the runs left there: it was
  // cleared before the comment run, whose parameter line stands on top, as the
  // terminal wraps it, followed by the archiver's own lines.
  const std::string params = archive_ + " -z < " + archiver_ + "/COMMENT.DIZ";
  std::vector<std::string> wrapped;
  for (std::size_t at = 0; at < params.size(); at += 80) wrapped.push_back(Trimmed(params.substr(at, 80)));
  ASSERT_GE(normal.size(), wrapped.size() + 2);
  EXPECT_EQ(std::vector<std::string>(normal.begin(), normal.begin() + static_cast<std::ptrdiff_t>(wrapped.size())),
            wrapped);
  EXPECT_EQ(normal[wrapped.size()].rfind("PKZIP.EXE", 0), 0u) << normal[wrapped.size()];
  EXPECT_EQ(normal[wrapped.size() + 1].rfind("Comment of", 0), 0u) << normal[wrapped.size() + 1];
  for (const std::string& row : normal) EXPECT_EQ(row.find("FILE_ID.DIZ"), std::string::npos) << row;
}

// Beside the description and the archive: names that users and other tools give
// files (a backup, rsync's temporary, the old temporary forms) stay through a job and
// the PKZIP.EXE it runs; what an interrupted save or a killed update left is removed.
TEST_F(JobEndToEnd, OnlyLeftoversOfTheProgramsOwnFormAreRemoved) {
  MakeArchive("UPLOAD.ZIP");
  const std::vector<std::string> kept = {".FILE_ID.DIZ.backup", ".FILE_ID.DIZ.a1B2c3", ".PKZIP-notes1",
                                         ".PKZIP-Left01"};
  const std::vector<std::string> left = {".FILE_ID.DIZ.talvo-Left01.tmp", ".PKZIP.talvo-Left01.tmp"};
  for (const std::string& name : kept) testing_support::WriteBytes(work_ + "/" + name, "the user's own " + name);
  for (const std::string& name : left) testing_support::WriteBytes(work_ + "/" + name, "left by a stopped run");
  ASSERT_NO_FATAL_FAILURE(Start());
  OpenEditor();
  ComposeAndProcess("Leftover test");
  WaitForMainMenu();
  Quit();
  for (const std::string& name : kept) EXPECT_EQ(ReadBytes(work_ + "/" + name), "the user's own " + name);
  for (const std::string& name : left) EXPECT_FALSE(fs::exists(work_ + "/" + name)) << name;
  EXPECT_EQ(Unzip({"-p", archive_, "FILE_ID.DIZ"}), "Leftover test\r\n");
}

TEST_F(JobEndToEnd, CancelledJobWritesAndRunsNothing) {
  MakeArchive("UPLOAD.ZIP");
  const std::string before = ReadBytes(archive_);
  ASSERT_NO_FATAL_FAILURE(Start());
  TmuxSession& tmux = *tmux_;
  tmux.SendKeys({"s"});
  ASSERT_TRUE(tmux.WaitForText("Press ESC to Quit"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Row(11).find("Main Menu") != std::string::npos; }));
  Quit();
  EXPECT_FALSE(fs::exists(work_ + "/FILE_ID.DIZ"));
  EXPECT_FALSE(fs::exists(work_ + "/DESC.SDI"));
  EXPECT_EQ(ReadBytes(archive_), before);
}

TEST_F(JobEndToEnd, HostileArchiveNamesAreUpdatedAndNothingElseHappens) {
  const std::vector<std::string> names = {"my upload.zip", "it's \"quoted\".zip", "a;b.zip", "$(touch pwned).zip",
                                          "-rf.zip",       "`touch pwned2`.zip"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    fs::remove_all(work_);
    testing_support::MakeDir(work_);
    MakeArchive(name);
    ASSERT_NO_FATAL_FAILURE(Start());
    OpenEditor();
    ComposeAndProcess("Name test");
    WaitForMainMenu();
    Quit();
    EXPECT_EQ(Unzip({"-p", archive_, "FILE_ID.DIZ"}), "Name test\r\n");
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(work_)) entries.push_back(entry.path().filename());
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> expected = {"FILE_ID.DIZ", name};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries, expected);
    EXPECT_FALSE(fs::exists(archiver_ + "/pwned"));
    EXPECT_FALSE(fs::exists(settings_ + "/pwned"));
  }
}

}  // namespace

namespace {

// A 10-line description pasted from the terminal (tmux sends it as a bracketed
// paste, line ends as CR) reaches FILE_ID.DIZ byte for byte: each pasted line is
// one line of the field, code-page-437 characters arrive as their bytes.
TEST_F(JobEndToEnd, APastedDescriptionReachesTheArchiveByteForByte) {
  MakeArchive("UPLOAD.ZIP");
  ASSERT_NO_FATAL_FAILURE(Start());
  TmuxSession& tmux = *tmux_;
  OpenEditor();
  tmux.SendKeys({"-N", "44", "DC"});
  const std::vector<std::pair<std::string, std::string>> lines = {
      // as pasted (UTF-8), as stored (code page 437)
      {"\u2554\u2550\u2550 Fast tool \u2550\u2550\u2557", "\xC9\xCD\xCD Fast tool \xCD\xCD\xBB"},
      {"for DOS", "for DOS"},
      {"caf\u00E9 edition", "caf\x82 edition"},
      {"A line of exactly forty-five characters here.", "A line of exactly forty-five characters here."},
      {"  two leading spaces", "  two leading spaces"},
      {"6", "6"},
      {"seven words but a short line too", "seven words but a short line too"},
      {"8 \u2591\u2592\u2593", "8 \xB0\xB1\xB2"},
      {"nine", "nine"},
      {"the tenth and last line", "the tenth and last line"},
  };
  std::string pasted, expected;
  for (const auto& [utf8, cp437] : lines) {
    pasted += utf8 + "\n";
    expected += cp437 + "\r\n";
  }
  tmux.Tmux({"set-buffer", "-b", "description", "--", pasted});
  tmux.Tmux({"paste-buffer", "-p", "-b", "description", "-t", "talvo-test"});
  ASSERT_TRUE(tmux.WaitForText("the tenth and last line"));
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText("Choose Processing Options for File"));
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Row(11).find("Main Menu") != std::string::npos; }, 20000));
  Quit();
  EXPECT_EQ(ReadBytes(work_ + "/FILE_ID.DIZ"), expected);
  EXPECT_EQ(Unzip({"-p", archive_, "FILE_ID.DIZ"}), expected);
}

}  // namespace
