#include "config/screens/config_screen.h"

#include "common/short_text.h"
#include "config/config_file.h"
#include "os/file_system.h"
#include "ui/box.h"
#include "ui/fields/masked_field.h"
#include "ui/fields/text_field.h"
#include "ui/form.h"
#include "ui/toolkit.h"

namespace talvo {
namespace {

constexpr int kFieldCol = 35;
constexpr int kMessageCol = 24;
constexpr int kMessageRow = 13;
constexpr const char* kYesNo = "YyNn";

// The box of the four fields, and the one with the keys' hint below it.
constexpr ui::Rect kFieldsBox{15, 3, 65, 14};
constexpr ui::TitledBoxLook kFieldsLook{.frame = 27, .title = 31, .body = 30, .style = 2};
constexpr ui::Rect kHintBox{10, 19, 70, 21};
constexpr ui::BoxLook kHintLook{.attr = 18, .style = 1};

void DrawConfigScreen() {
  ui::CellScreen& s = ui::Screen();
  s.FillAll(176, 15);
  ui::DrawTitledBox(s, kFieldsBox, kFieldsLook, " Configuration Screen ");
  // Frame first, then the same rectangle as a filled box: the defined drawing order.
  ui::DrawFrame(s, kHintBox, kHintLook);
  ui::DrawFilledBox(s, kHintBox, kHintLook);
  s.WriteCentred(20, 31, "Press TAB to switch fields, F10 to save and ESC to quit");
}

void Describe(ui::TextField& field, const std::string& value, const char* label, const char* message) {
  field.SetValue(value);
  field.SetLabel(label);
  field.SetMessage(kMessageCol, kMessageRow, message);
}

}  // namespace

std::string ConfigScreen(os::FileSystem& files, ConfigEntryTable& entries) {
  ui::ShowPointer();
  std::string config_path = LocateConfig(files);
  // Looked at again although the search found it there: defined behaviour.
  if (!config_path.empty() && files.EntryExists(config_path)) LoadConfig(files, config_path, entries);
  DrawConfigScreen();

  ui::TextField program_dir(kFieldCol, 5, 20, kDirCapacity, ui::FieldText::FileSystem);
  ui::TextField archiver_dir(kFieldCol, 7, 20, kDirCapacity, ui::FieldText::FileSystem);
  ui::MaskedField verify(kFieldCol, 9, "!", kYesNo);
  ui::MaskedField comment(kFieldCol, 11, "!", kYesNo);
  Describe(program_dir, entries.ProgramDir, "TALVO Path Name", "Enter TALVO.EXE Path, 40 chars Max");
  Describe(archiver_dir, entries.ArchiverDir, "PKZip Path Name", "Enter PKZIP.EXE Path, 40 chars Max");
  Describe(verify, entries.VerifyDefault, "Y or N", "Enable Authenticity Verification?");
  Describe(comment, entries.CommentDefault, "Y or N", "Add a Default Zip Comment?");

  ui::ControlKeys keys;
  ui::Form form;
  for (ui::FormItem* item : std::initializer_list<ui::FormItem*>{&keys, &program_dir, &archiver_dir, &verify, &comment})
    form.Add(item);
  ui::FormResult result = form.Run();

  AssignCut(entries.ProgramDir, program_dir.Value(), kDirCapacity);
  AssignCut(entries.ArchiverDir, archiver_dir.Value(), kDirCapacity);
  AssignCut(entries.VerifyDefault, verify.Value(), kAnswerCapacity);
  AssignCut(entries.CommentDefault, comment.Value(), kAnswerCapacity);
  if (result == ui::FormResult::Finished) SaveConfig(files, entries);
  return config_path;
}

}  // namespace talvo
