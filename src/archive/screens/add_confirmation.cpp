#include "archive/screens/add_confirmation.h"

#include "ui/keys.h"
#include "ui/shown_text.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace talvo {
namespace {

// The window stands centred on the rows between the options screen's heading and its
// boxes, two blanks between its frame and the text.
constexpr int kTopRow = 8;
constexpr int kMargin = 2;
constexpr std::size_t kNameCells = 40;
constexpr std::uint8_t kTextAttr = 31;
constexpr std::uint8_t kHotAttr = 30;
// The answers, their letters hot; written apart from the name, whose "~" is a character.
constexpr const char* kAnswers = "(~Y~/~N~)";
constexpr int kYesOffset = 1;  // the Y's column in kAnswers as shown
constexpr int kNoOffset = 3;

ui::WindowLook ConfirmationLook() {
  return {.frame_style = 2,
          .border = 30,
          .body = kTextAttr,
          .title = 30,
          .icons = 30,
          .title_text = {},
          .close_icon = false,
          .shadow = true};
}

enum class Answer { None, Yes, No };

Answer AnswerOfKey(int key) {
  switch (key) {
    case 'Y':
    case 'y': return Answer::Yes;
    case 'N':
    case 'n':
    case ui::key::kEsc: return Answer::No;
    default: return Answer::None;
  }
}

// A left press on the row of the text: the answer it stands on, if any.
Answer AnswerOfPress(int answers_col, int row) {
  if (ui::LastMouseRow() != row) return Answer::None;
  if (ui::LastMouseCol() == answers_col + kYesOffset) return Answer::Yes;
  if (ui::LastMouseCol() == answers_col + kNoOffset) return Answer::No;
  return Answer::None;
}

}  // namespace

bool AddConfirmation(const std::string& archive_name) {
  const std::string question = "Add the description to " +
                               ui::CutWithMark(ui::ShownName(ui::ArchiveDisplayName(archive_name)), kNameCells) + "? ";
  const int text_cells = static_cast<int>(question.size()) + ui::HotTextLength(kAnswers);
  const int width = text_cells + 2 * kMargin + 2;
  const int col1 = (ui::kColumns - width) / 2 + 1;
  ui::Window window({col1, kTopRow, col1 + width - 1, kTopRow + 2}, ConfirmationLook());
  window.Draw();
  const int col = col1 + 1 + kMargin;
  const int row = kTopRow + 1;
  const int answers_col = col + static_cast<int>(question.size());
  ui::Screen().Write(col, row, kTextAttr, question);
  ui::Screen().WriteHot(answers_col, row, kTextAttr, kHotAttr, kAnswers);
  ui::SetCursorShape(ui::CursorShape::Hidden);
  Answer answer = Answer::None;
  while (answer == Answer::None) {
    int key = ui::ReadKey();
    if (key == ui::key::kLeftButton) {
      answer = AnswerOfPress(answers_col, row);
      // The press ends the window: its second half of a double click is not for what follows.
      if (answer != Answer::None) ui::DropSecondPress();
    } else {
      answer = AnswerOfKey(key);
    }
  }
  window.Remove();
  return answer == Answer::Yes;
}

}  // namespace talvo
