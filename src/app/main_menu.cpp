#include "app/main_menu.h"

#include "ui/box.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "ui/toolkit.h"

namespace talvo {
namespace {

// The box under the menu that its item descriptions are written into.
constexpr ui::Rect kDescriptionBox{22, 20, 58, 22};
constexpr ui::BoxLook kDescriptionLook{.attr = 30, .style = 1};

void DrawMainScreen() {
  ui::CellScreen& s = ui::Screen();
  s.FillAll(178, 15);
  ui::DrawShadowedBox(s, kDescriptionBox, kDescriptionLook);
}

void BuildMainMenu(ui::Menu& menu) {
  ui::Look().message = 31;
  menu.SetTopLeft(26, 11);
  menu.AddItem(" ~S~tart Program          ", 'S', " Start TALVO Version 1.12S Program ");
  menu.AddItem(" ~I~nstructions           ", 'I', "  Display Instructions for TALVO ");
  menu.AddItem(" ~E~xit Program           ", 'E', " Exit TALVO Version 1.12S Program ");
  menu.AddSeparator();
  menu.AddItem(" ~C~onfigure Program      ", 'C', " Configure TALVO for your System ");
  menu.SetDescriptionPosition(23, 21);
  menu.SetColours({.hot_highlight = 30, .highlight = 127, .hot = 31, .normal = 26, .disabled = 28});
  menu.SetFrame(4, " Main Menu ");
  menu.SetInitialItem(1);
  menu.SetCloseIcon(false);
  menu.SetAllowEsc(false);
}

}  // namespace

MainMenuChoice MainMenu() {
  DrawMainScreen();
  ui::MovePointer(10, 10);
  ui::Menu menu;
  BuildMainMenu(menu);
  auto choice = static_cast<MainMenuChoice>(menu.Run());
  menu.Dispose();
  return choice;
}

}  // namespace talvo
