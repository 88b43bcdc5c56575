#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/main_loop.h"
#include "os/directory.h"
#include "os/file_system.h"
#include "os/process.h"
#include "support/headless_fixture.h"
#include "support/recording_starter.h"
#include "support/scratch_dir.h"
#include "support/terminal_input.h"
#include "ui/keys.h"

namespace {

namespace key = ui::key;
using testing_support::RowText;

// A paste from the terminal, however long, is text for the focused field or
// nothing: none of the keys it holds act. The bytes go through the terminal's
// decoder read by read, its events to the whole program on the headless backend.
// Each case runs in a fresh directory holding one archive and a TALVO.CFG, with the
// archiver runs recorded, not started.
class LongPasteTest : public testing_support::HeadlessTest {
 protected:
  os::FileSystem files;
  os::SystemDirectories directories;
};

TEST_F(LongPasteTest, KeysInsideAPasteNeverActOnTheMainMenuOrInTheEditor) {
  struct Case {
    const char* name;
    std::size_t size;
    bool in_editor;
  } cases[] = {
      {"main menu, 1.2 MB", 1'200'000, false},
      {"main menu, 8 MB", 8'000'000, false},
      {"editor, 1.2 MB", 1'200'000, true},
      {"editor, 8 MB", 8'000'000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ScratchDir dir;
    testing_support::WriteBytes("UPLOAD.ZIP", "");
    testing_support::WriteBytes("TALVO.CFG", "/opt/talvo\r\n/opt/pkzip\r\nN\r\nN\r\n");
    ui::HeadlessBackend local;
    ui::ResetToolkit();
    ui::SetBackend(&local);
    if (c.in_editor) local.Key('s').Key(key::kEnter);  // Start Program, the only archive
    for (const ui::Event& event :
         testing_support::DecodeInReads(testing_support::Bracketed(testing_support::KeyLikeText(c.size))))
      local.Input(event);
    testing_support::RecordingStarter programs;

    EXPECT_FALSE(RunScript([&] { talvo::RunMainLoop({files, directories, programs, ""}); })) << "the program ended";
    EXPECT_TRUE(programs.started().empty()) << "the archiver ran";
    EXPECT_EQ(testing_support::Listing(dir.path()), (std::vector<std::string>{"TALVO.CFG", "UPLOAD.ZIP"}));
    const ui::CellScreen& screen = local.final_screen();
    if (c.in_editor) {
      EXPECT_EQ(RowText(screen, 3, 23, 57), "Enter the FILE_ID.DIZ Text for File");
      // The field ends on the paste's lines: the view shows lines 2 to 10.
      EXPECT_EQ(RowText(screen, 9, 18, 62), "again ?[200~ ?                               ");
      EXPECT_EQ(RowText(screen, 10, 18, 62), "F10 ?[21~ then P, e and E, Esc ?, Up ?[A,    ");
    } else {
      EXPECT_EQ(RowText(screen, 11, 35, 45), " Main Menu ");
      EXPECT_EQ(RowText(screen, 21, 23, 57), " Start TALVO Version 1.12S Program ");
    }
  }
  ui::SetBackend(&backend);
}

}  // namespace
