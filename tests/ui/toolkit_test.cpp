#include "ui/toolkit.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/headless_fixture.h"
#include "ui/form_look.h"
#include "ui/keys.h"
#include "ui/paste.h"

namespace {

namespace key = ui::key;

class ToolkitTest : public testing_support::HeadlessTest {};

// Everything a screen leaves in the toolkit goes back to its start value, the last
// paste and the paste scopes included; the backend stays.
TEST_F(ToolkitTest, ResetGivesEveryPartItsStartValueAndKeepsTheBackend) {
  backend.Paste("pasted");
  ui::PasteScope scope;
  ASSERT_EQ(ui::ReadKey(), key::kPaste);
  ui::Speaker().set_key_click(true);
  ui::Look().message = 99;
  ui::ShowPointer();
  ui::MovePointer(7, 8);
  ui::MoveCursor(9, 10);
  ui::SetCursorShape(ui::CursorShape::HalfBlock);
  ui::Screen().PutChar(1, 1, 'x', 1);

  ui::ResetToolkit();

  EXPECT_TRUE(ui::LastPaste().lines.empty());
  EXPECT_FALSE(ui::PasteScope::Active()) << "a scope of before the reset still counted";
  EXPECT_FALSE(ui::Speaker().key_click());
  EXPECT_EQ(ui::Look(), ui::FormLook{});
  EXPECT_FALSE(ui::Pointer().visible);
  EXPECT_EQ(ui::Pointer().col, 1);
  EXPECT_EQ(ui::Cursor().col, 1);
  EXPECT_EQ(ui::Cursor().shape, ui::CursorShape::Underline);
  EXPECT_EQ(ui::Screen(), ui::CellScreen{});
  EXPECT_EQ(&ui::CurrentBackend(), &backend);
}

// A scope that was alive at the reset and ends after it must not leave the count
// below zero: the next form's scope has to take pastes again.
TEST_F(ToolkitTest, AScopeEndingAfterAResetLeavesTheNextScopeActive) {
  {
    ui::PasteScope outliving;
    ui::ResetToolkit();
  }
  EXPECT_FALSE(ui::PasteScope::Active());
  ui::PasteScope next;
  EXPECT_TRUE(ui::PasteScope::Active());
  backend.Paste("taken");
  EXPECT_EQ(ui::ReadKey(), key::kPaste);
}

// Without a backend set the toolkit runs on the null backend: nothing is shown or
// played, its clock stands still, and a wait with a timeout ends at once with
// nothing read.
TEST(NullBackendTest, WithoutABackendNothingIsShownTimeStandsAndNothingIsRead) {
  ui::ResetToolkit();
  ui::SetBackend(nullptr);
  ui::Speaker().TwoToneBeep();
  ui::Delay(500);
  ui::Refresh();
  EXPECT_EQ(ui::NowMs(), 0u);
  EXPECT_EQ(ui::ReadKeyWithin(1000), key::kNone);
  EXPECT_EQ(ui::NowMs(), 0u);
  ui::CurrentBackend().Suspend();
  ui::CurrentBackend().WaitForConsoleKey();
  ui::CurrentBackend().Resume();
}

// A wait for a key that nothing could ever end is a fault of the caller: it ends
// the program rather than hanging.
TEST(NullBackendDeathTest, AWaitForAKeyWithoutABackendEndsTheProgram) {
  ui::ResetToolkit();
  ui::SetBackend(nullptr);
  EXPECT_DEATH(ui::ReadKey(), "");
}

}  // namespace
