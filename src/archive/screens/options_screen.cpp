#include "archive/screens/options_screen.h"

#include "ui/box.h"
#include "ui/button.h"
#include "ui/check_boxes.h"
#include "ui/form.h"
#include "ui/shown_text.h"
#include "ui/toolkit.h"

namespace talvo {
namespace {

// The heading with the archive's name, the box of the check boxes and the one
// behind the button.
constexpr ui::Rect kHeadingBox{20, 3, 61, 6};
constexpr ui::BoxLook kHeadingLook{.attr = 30, .style = 1};
constexpr ui::Rect kOptionsBox{20, 11, 61, 16};
constexpr ui::BoxLook kOptionsLook{.attr = 30, .style = 2};
constexpr ui::Rect kButtonBox{31, 21, 50, 23};
constexpr ui::BoxLook kButtonLook{.attr = 30, .style = 1};
constexpr int kNameCells = kHeadingBox.col2 - kHeadingBox.col1 - 1;  // 40

void SetOptionColours() {
  ui::FormLook& look = ui::Look();
  look.check = {.normal = 23, .hot_normal = 30, .focus = 0, .hot_focus = 31};
  look.button = {.normal = 30, .hot_normal = 26, .focus = 12, .hot_focus = 9};
}

void DrawOptionsScreen(const std::string& archive_name) {
  ui::CellScreen& s = ui::Screen();
  s.FillAll(178, 15);
  ui::DrawShadowedBox(s, kHeadingBox, kHeadingLook);
  s.WriteCentred(4, 30, "Choose Processing Options for File");
  std::string name = ui::CutWithMark(ui::ShownName(ui::ArchiveDisplayName(archive_name)), kNameCells);
  s.WriteCentred(5, 31, name);
  // Frame first, then covered by the shadowed box: the defined drawing order.
  ui::DrawFrame(s, kOptionsBox, kOptionsLook);
  ui::DrawShadowedBox(s, kOptionsBox, kOptionsLook);
  ui::DrawShadowedBox(s, kButtonBox, kButtonLook);
}

}  // namespace

std::optional<ProcessingOptions> OptionsScreen(const std::string& archive_name, const ProcessingOptions& start) {
  ui::ControlKeys keys;
  ui::CheckBoxes boxes(23, 12, 38, 6);
  boxes.Add("~D~IZ format - (FILE_ID.DIZ)", 'D', start.MakeDiz);
  boxes.Add("~S~DI format - (DESC.SDI)", 'S', start.MakeSdi);
  boxes.Add("~E~nable Authenticity Verification", 'E', start.UseVerification);
  boxes.Add("~I~nsert Zip Comment File", 'I', start.AddZipComment);
  ui::Button button(31, 21, "  ~P~rocess Options  ", ui::FormResult::Finished, 'P');
  SetOptionColours();
  DrawOptionsScreen(archive_name);
  ui::Form form;
  form.Add(&keys);
  form.Add(&boxes);
  form.Add(&button);
  if (form.Run() != ui::FormResult::Finished) return std::nullopt;
  return ProcessingOptions{
      .MakeDiz = boxes.on(0), .MakeSdi = boxes.on(1), .UseVerification = boxes.on(2), .AddZipComment = boxes.on(3)};
}

}  // namespace talvo
