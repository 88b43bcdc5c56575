#include "archive/screens/archive_chooser.h"

#include "ui/box.h"
#include "ui/dir_list/dir_list.h"
#include "ui/ticker.h"
#include "ui/toolkit.h"

namespace talvo {
namespace {

// The box the two title lines are written into, and the one of the Esc hint.
constexpr ui::Rect kTitleBox{17, 3, 63, 6};
constexpr ui::BoxLook kTitleLook{.attr = 2, .style = 2};
constexpr ui::Rect kHintBox{26, 22, 54, 24};
constexpr ui::BoxLook kHintLook{.attr = 10, .style = 2};

void DrawChooserScreen() {
  ui::CellScreen& s = ui::Screen();
  s.FillAll(178, 15);
  ui::SetCursorShape(ui::CursorShape::Hidden);
  ui::DrawFilledBox(s, kTitleBox, kTitleLook);
  ui::TickerText(19, 4, 15, "Choose The ZIP File in Which To Insert Your");
  ui::TickerText(26, 5, 15, "FILE_ID.DIZ Description File");
  ui::DrawFilledBox(s, kHintBox, kHintLook);
  s.WriteCentred(23, 15, "Press ESC to Quit");
  // Underline first, then half block: the screen's defined cursor sequence, not a slip.
  ui::SetCursorShape(ui::CursorShape::Underline);
  ui::SetCursorShape(ui::CursorShape::HalfBlock);
}

ui::WindowLook ListWindowLook() {
  return {.frame_style = 3,
          .border = 14,
          .body = 31,
          .title = 116,
          .icons = 4,
          .title_text = {},  // the list writes its own title
          .close_icon = false,
          .shadow = true};
}

}  // namespace

ChooserOutcome ArchiveChooser(os::DirectorySearch& directories) {
  DrawChooserScreen();
  ChooserOutcome outcome;
  ui::DirListEnd end = ui::DirListEnd::Chosen;
  {
    os::KeepCurrentDirectory start;
    ui::DirList list(directories, "*.ZIP", ListWindowLook(), {.highlight = 79, .directory = 23, .file = 31});
    list.ReadCurrentDirectory();
    list.SortByName();
    end = list.Run();
    outcome.ArchiveName = list.directory() + std::string(list.highlighted_name());
  }
  outcome.JobCancelled =
      end == ui::DirListEnd::CancelledByEsc || end == ui::DirListEnd::CancelledByF10 || outcome.ArchiveName.empty();
  return outcome;
}

}  // namespace talvo
