#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/talvo_tmux.h"

namespace {

using testing_support::TmuxSession;

// The list's title as the terminal shows it: a directory and mask longer than its
// 43 cells are cut, the last cell the mark "»".
std::string ShownTitle(const std::string& title) {
  return title.size() <= 43 ? title : title.substr(0, 42) + "\xC2\xBB";
}

// The archive chooser in the real program: the work directory holds TALVO.CFG,
// a subdirectory and the archives under test; Start Program opens the chooser on it.
class ChooserEndToEnd : public testing_support::TalvoInTmux {
 protected:
  ChooserEndToEnd() { testing_support::MakeDir(work_ + "/sub"); }

  void PutArchive(const std::string& name) const { testing_support::WriteBytes(work_ + "/" + name, "PK"); }

  Options StartOptions() const {
    Options options;
    options.settings = work_ + "\r\n" + archiver_ + "\r\nN\r\nN\r\n";
    options.settings_in = work_;
    return options;
  }

  static bool CellsBecome(const TmuxSession& tmux, int row, int col1, const std::string& text) {
    return tmux.WaitFor([&] { return tmux.Cells(row, col1, col1 + 14).rfind(text, 0) == 0; });
  }

  void OpenChooser(TmuxSession& tmux) const {
    tmux.SendKeys({"s"});
    ASSERT_TRUE(tmux.WaitForText(ShownTitle(work_ + "/*.ZIP")));
  }
};

TEST_F(ChooserEndToEnd, ListsTheDirectoryAndEnterOnAnArchiveOpensTheEditor) {
  PutArchive("b.zip");
  PutArchive("A.ZIP");
  ASSERT_NO_FATAL_FAILURE(Start(StartOptions()));
  TmuxSession& tmux = *tmux_;
  OpenChooser(tmux);
  EXPECT_TRUE(CellsBecome(tmux, 10, 16, "sub  "));
  EXPECT_TRUE(CellsBecome(tmux, 11, 16, "b.zip  "));
  EXPECT_TRUE(CellsBecome(tmux, 12, 16, "A.ZIP  "));
  EXPECT_TRUE(CellsBecome(tmux, 13, 16, "..  "));
  EXPECT_NE(tmux.Row(18).find("sub            <DIR>"), std::string::npos);
  EXPECT_NE(tmux.Row(23).find("Press ESC to Quit"), std::string::npos);

  tmux.SendKeys({"Down"});
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Row(18).find("b.zip              2 ") != std::string::npos; }));
  tmux.SendKeys({"Enter"});
  EXPECT_TRUE(tmux.WaitForText("Enter the FILE_ID.DIZ Text for File"));
  EXPECT_TRUE(tmux.WaitForText("b.zip"));
}

TEST_F(ChooserEndToEnd, NamesWithEscapeSequencesDoNotReachTheTerminal) {
  PutArchive("\x1b]2;PWNED\x07.zip");
  PutArchive("\x1b[?1049l.zip");
  PutArchive("caf\xC3\xA9.zip");
  ASSERT_NO_FATAL_FAILURE(Start(StartOptions()));
  TmuxSession& tmux = *tmux_;
  const std::string title = tmux.Format("#{pane_title}");
  OpenChooser(tmux);
  // Sorted: sub, café, the two escape names (ESC as its arrow, BEL as its bullet), "..".
  EXPECT_TRUE(CellsBecome(tmux, 11, 16, "caf\u00e9.zip"));
  EXPECT_TRUE(CellsBecome(tmux, 12, 16, "\u2190]2;PWNED\u2022.zip"));
  EXPECT_TRUE(CellsBecome(tmux, 13, 16, "\u2190[?1049l.zip"));
  EXPECT_EQ(tmux.Format("#{pane_title}"), title);
  EXPECT_EQ(tmux.Format("#{pane_title}").find("PWNED"), std::string::npos);
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "1");

  tmux.SendKeys({"Down", "Down"});
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Row(18).find("PWNED") != std::string::npos; }));
  tmux.SendKeys({"Enter"});
  EXPECT_TRUE(tmux.WaitForText("Enter the FILE_ID.DIZ Text for File"));
  EXPECT_EQ(tmux.Format("#{pane_title}"), title);
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "1");
}

TEST_F(ChooserEndToEnd, EnterOnADirectoryGoesIntoItAndEscapeBackToTheMainMenu) {
  PutArchive("b.zip");
  ASSERT_NO_FATAL_FAILURE(Start(StartOptions()));
  TmuxSession& tmux = *tmux_;
  OpenChooser(tmux);
  tmux.SendKeys({"Enter"});
  // A long work directory cuts both titles alike; the list itself tells them apart.
  ASSERT_TRUE(tmux.WaitForText(ShownTitle(work_ + "/sub/*.ZIP")));
  EXPECT_TRUE(CellsBecome(tmux, 10, 16, "..  "));
  tmux.SendKeys({"Escape"});
  EXPECT_TRUE(tmux.WaitFor([&] { return tmux.Row(11).find("Main Menu") != std::string::npos; }));
}

}  // namespace
