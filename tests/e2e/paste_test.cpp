#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/paste_text.h"
#include "support/talvo_tmux.h"

namespace {

using testing_support::ReadBytes;

// Long pastes through tmux (a bracketed paste of a tmux buffer) into the real
// program: the keys a paste holds never act, whether the editor or the main menu
// is up and whether the terminal is too small while the paste arrives. The keys
// typed after the paste act as keys, which also shows that all of it was read.
// The archiver is a stand-in that records every run.
class PasteEndToEnd : public testing_support::TalvoInTmux {
 protected:
  PasteEndToEnd() {
    defaults_ = JobOptions();
    StandInArchiver(archiver_, "echo \"$*\" >> " + Record("ran"));
  }

  // Pastes `text` from a tmux buffer, as the user's paste key does in tmux.
  void Paste(const std::string& text) {
    const std::string file = scratch_.path() + "/paste.txt";
    testing_support::WriteBytes(file, text);
    ASSERT_EQ(tmux_->Tmux({"load-buffer", "-b", "long", file}).status, 0);
    ASSERT_EQ(tmux_->Tmux({"paste-buffer", "-p", "-b", "long", "-t", "talvo-test"}).status, 0);
  }

  // The top-left corner of the description field: double-line while it has the
  // focus, single-line once Tab has moved the focus to the button.
  std::string FieldCorner() const { return tmux_->Cells(8, 17, 17); }
};

TEST_F(PasteEndToEnd, KeysInsideALongPasteNeverAct) {
  MakeArchive();
  const std::string archive = ReadBytes(archive_);
  struct Case {
    const char* name;
    std::size_t size;
    bool in_editor;
    bool too_small;
  } cases[] = {
      {"main menu, 1.2 MB", 1'200'000, false, false},   {"main menu, 8 MB", 8'000'000, false, false},
      {"editor, 1.2 MB", 1'200'000, true, false},       {"editor, 8 MB", 8'000'000, true, false},
      {"main menu, too small", 1'200'000, false, true}, {"editor, too small", 1'200'000, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Start());
    if (c.in_editor) {
      ASSERT_NO_FATAL_FAILURE(OpenEditor());
      ASSERT_EQ(FieldCorner(), "\u2554");
    }
    if (c.too_small) {
      tmux_->Resize(60, 20);
      ASSERT_TRUE(tmux_->WaitForText("The terminal is too small.")) << Screen();
    }
    ASSERT_NO_FATAL_FAILURE(Paste(testing_support::KeyLikeText(c.size)));
    if (c.too_small) {
      tmux_->Resize(80, 25);
      ASSERT_TRUE(tmux_->WaitForText(c.in_editor ? "Enter the FILE_ID.DIZ Text for File" : "Main Menu")) << Screen();
    }
    const int kWholePasteMs = 180000;  // an 8 MB paste under the sanitizers
    if (c.in_editor) {
      tmux_->SendKeys({"Tab"});
      ASSERT_TRUE(tmux_->WaitFor([&] { return FieldCorner() == "\u250c"; }, kWholePasteMs)) << Screen();
      EXPECT_TRUE(tmux_->WaitForText("Enter the FILE_ID.DIZ Text for File")) << Screen();
      EXPECT_FALSE(tmux_->Dead());
      tmux_.reset();
    } else {
      tmux_->SendKeys({"Down"});
      ASSERT_TRUE(tmux_->WaitForText("Display Instructions for TALVO", kWholePasteMs)) << Screen();
      tmux_->SendKeys({"e"});
      EXPECT_EQ(ExitCodeWithTerminalRestored(), 0);
    }
    EXPECT_EQ(Recorded("ran"), "") << "the archiver ran";
    EXPECT_EQ(testing_support::Listing(work_), std::vector<std::string>{"UPLOAD.ZIP"});
    EXPECT_EQ(ReadBytes(archive_), archive);
  }
}

}  // namespace
