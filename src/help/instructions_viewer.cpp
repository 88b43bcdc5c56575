#include "help/instructions_viewer.h"

#include <cstdint>

#include "help/instruction_lines.h"
#include "ui/text_viewer.h"
#include "ui/toolkit.h"

namespace talvo {
namespace {

constexpr std::uint8_t kLightShade = 176;
constexpr ui::Rect kViewerArea{6, 2, 74, 23};
constexpr int kViewerFrameStyle = 2;

// The fastest keyboard repeat (rate code 0: 30 characters a second, delay code 0:
// 250 ms) and the key click; both stay in force for the rest of the run. Every
// visit sets them again to the same values, which is the defined behaviour.
void SetKeyboardForTheRun() {
  ui::Speaker().SetTypematic(0, 0);
  ui::Speaker().set_key_click(true);
}

void SetUpViewer(ui::TextViewer& viewer) {
  viewer.SetScrollBars(true, false);
  viewer.SetHorizontalLimit(1);
  viewer.SetStretch(false);
  viewer.SetTitle("TALVO Version 1.12S Instructions");
  viewer.SetPosition(kViewerArea, kViewerFrameStyle);
  viewer.SetColours({.frame = 23, .body = 27, .title = 31, .icons = 30});
}

}  // namespace

void InstructionsViewer() {
  const InstructionLineArray InstructionLines = BuildInstructionLines();
  ui::Screen().FillAll(kLightShade, 15);
  SetKeyboardForTheRun();
  ui::TextViewer viewer(InstructionLines, static_cast<int>(kInstructionLineWidth));
  SetUpViewer(viewer);
  viewer.Run();
  viewer.Dispose();
}

}  // namespace talvo
