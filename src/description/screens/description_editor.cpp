#include "description/screens/description_editor.h"

#include "description/description_text.h"
#include "description/field/editor_field.h"
#include "ui/box.h"
#include "ui/button.h"
#include "ui/form.h"
#include "ui/keys.h"
#include "ui/shown_text.h"
#include "ui/toolkit.h"

namespace talvo {
namespace {

// The heading with the archive's name, and the box around the description field.
constexpr ui::Rect kHeadingBox{20, 2, 60, 5};
constexpr ui::BoxLook kHeadingLook{.attr = 30, .style = 1};
constexpr ui::Rect kFieldBox{14, 7, 67, 19};
constexpr ui::BoxLook kFieldBoxLook{.attr = 18, .style = 1};
constexpr int kNameCells = kHeadingBox.col2 - kHeadingBox.col1 - 1;  // 39

void DrawEditorScreen(const std::string& archive_name, std::string_view note) {
  ui::CellScreen& s = ui::Screen();
  s.FillAll(178, 15);
  // Set here although the field sets its shape again on entry: defined behaviour.
  ui::SetCursorShape(ui::CursorShape::Underline);
  ui::DrawFilledBox(s, kHeadingBox, kHeadingLook);
  s.WriteCentred(3, 30, "Enter the FILE_ID.DIZ Text for File");
  s.WriteCentred(4, 31, ui::CutWithMark(ui::ShownName(ui::ArchiveDisplayName(archive_name)), kNameCells));
  if (!note.empty())
    s.WriteCentred(kEditorNoteRow, kEditorNoteAttr, " " + ui::CutWithMark(note, kEditorNoteCells - 2) + " ");
  ui::DrawFilledBox(s, kFieldBox, kFieldBoxLook);
}

void SetButtonColours() { ui::Look().button = {.normal = 30, .hot_normal = 26, .focus = 12, .hot_focus = 9}; }

// One build of the screen with new objects; returns the form's result.
ui::FormResult RunEditorScreen(DescriptionLines& text, const std::string& archive_name, std::string_view note) {
  ui::ShowPointer();
  DrawEditorScreen(archive_name, note);
  EditorField field(text);
  ui::Button button(28, 21, "   ~F10~ to Process File   ", ui::FormResult::Finished, ui::key::kF10);
  ui::ControlKeys keys;
  ui::Form form;
  form.Add(&field);
  SetButtonColours();
  form.Add(&button);
  form.Add(&keys);
  return form.Run();
}

}  // namespace

void DescriptionEditor(DescriptionLines& text, const std::string& archive_name, std::string_view note) {
  while (RunEditorScreen(text, archive_name, note) != ui::FormResult::Finished) {
  }
}

}  // namespace talvo
