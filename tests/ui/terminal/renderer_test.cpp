#include <gtest/gtest.h>

#include <string>

#include "support/terminfo_caps.h"
#include "ui/terminal/renderer.h"
#include "ui/terminal/terminal_caps.h"

namespace {

using testing_support::CapsOf;
using ui::CellScreen;
using ui::CursorShape;
using ui::CursorState;
using ui::terminal::JoinSgr;
using ui::terminal::Renderer;
using ui::terminal::TerminalCaps;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

class RendererTest : public ::testing::Test {
 protected:
  RendererTest() : renderer_(CapsOf("xterm-256color"), true) {
    std::string ignored;
    renderer_.Frame(nullptr, shown_, ignored);
  }

  // What changing the shown screen into next sends.
  std::string Change(const CellScreen& next) {
    std::string out;
    renderer_.Frame(&shown_, next, out);
    shown_ = next;
    return out;
  }

  Renderer renderer_;
  CellScreen shown_;  // blanks in attribute 7
};

TEST_F(RendererTest, CapsOfXtermAreRead) {
  const TerminalCaps& caps = renderer_.caps();
  EXPECT_EQ(caps.MoveTo(10, 5), "\033[5;10H");
  EXPECT_EQ(caps.Foreground(15), "\033[97m");
  EXPECT_EQ(caps.Background(4), "\033[44m");
  EXPECT_EQ(caps.colours, 256);
}

TEST_F(RendererTest, FullFrameClearsAndDrawsEveryCellAsItsGlyph) {
  CellScreen screen;
  screen.FillAll(178, 15);
  std::string out;
  renderer_.Frame(nullptr, screen, out);
  EXPECT_EQ(out.rfind("\033(B\033[m\033[H\033[2J", 0), 0u) << "starts from default colours on a cleared screen";
  EXPECT_EQ(Count(out, "\u2593"), 2000u);
  EXPECT_EQ(Count(out, "\033[97;40m"), 1u) << "one colour change for one colour";
}

TEST_F(RendererTest, UnchangedScreenSendsNothing) { EXPECT_EQ(Change(shown_), ""); }

TEST_F(RendererTest, OnlyChangedCellsAndChangedColourPartsAreSent) {
  CellScreen next = shown_;
  next.PutChar(10, 5, 'X', 0x1F);
  EXPECT_EQ(Change(next), "\033[5;10H\033[97;44mX");
  next.PutChar(11, 5, 'Y', 0x1E);
  EXPECT_EQ(Change(next), "\033[93mY") << "the cursor is already there, the background stays";
  next.SetAttr(11, 5, 0x7F);
  EXPECT_EQ(Change(next), "\b\033[97;47mY") << "one column back is a backspace";
  next.PutChar(1, 1, 'Z', 0x07);
  EXPECT_EQ(Change(next), "\033[1;1H\033[37;40mZ") << "7 on 0 as colours, not the terminal's own";
  next.PutChar(2, 1, 'W', 0x0F);
  EXPECT_EQ(Change(next), "\033[97mW");
}

TEST_F(RendererTest, ShortGapsAreRewrittenLongOnesJumped) {
  CellScreen next = shown_;
  next.PutChar(10, 5, 'A', 7);
  next.PutChar(12, 5, 'C', 7);
  next.PutChar(70, 5, 'D', 7);
  EXPECT_EQ(Change(next), "\033[5;10HA C\033[70GD") << "on the same row hpa is shorter than cup";
}

TEST_F(RendererTest, TextBytesNeverReachTheTerminalRaw) {
  CellScreen next = shown_;
  next.Write(1, 2, 7, "\x1b[31mEVIL\x07\x08\x0a\x0d\x9b\x7f");
  std::string out = Change(next);
  EXPECT_NE(out.find("\u2190[31mEVIL\u2022\u25D8\u25D9\u266A\u00A2\u2302"), std::string::npos) << out;
  for (char c : {'\x07', '\x08', '\x0a', '\x0d'}) EXPECT_EQ(out.find(c), std::string::npos) << int(c);
  EXPECT_EQ(Count(out, "\033"), 1u) << "only the cursor move";
}

TEST_F(RendererTest, CursorShapes) {
  std::string out;
  renderer_.Cursor(CursorState{5, 3, CursorShape::Underline}, out);
  EXPECT_EQ(out, "\033[3;5H\033[4 q\033[?12l\033[?25h");
  out.clear();
  renderer_.Cursor(CursorState{5, 3, CursorShape::Underline}, out);
  EXPECT_EQ(out, "") << "nothing when nothing changed";
  renderer_.Cursor(CursorState{6, 3, CursorShape::HalfBlock}, out);
  EXPECT_EQ(out, "\033[C\033[2 q");
  out.clear();
  renderer_.Cursor(CursorState{6, 3, CursorShape::Hidden}, out);
  EXPECT_EQ(out, "\033[?25l");
  EXPECT_EQ(renderer_.Restore(), "\033[0 q\033(B\033[m\033[?12l\033[?25h")
      << "style 0, the terminal's own: xterm's Se would set the steady block";
}

TEST(RendererNoStyleTest, CursorWithoutStyleSequenceUsesVisibility) {
  TerminalCaps caps = CapsOf("linux");
  ASSERT_TRUE(caps.cursor_style.empty());
  Renderer renderer(caps, true);
  std::string out;
  renderer.Cursor(CursorState{1, 1, CursorShape::HalfBlock}, out);
  EXPECT_EQ(out, "\033[1;1H" + caps.cvvis);
  EXPECT_EQ(renderer.Restore(), caps.sgr0 + caps.cnorm) << "the style was never changed";
}

TEST(RendererMarginTest, LastCellWithoutDelayedWrapTurnsAutoWrapOff) {
  TerminalCaps caps = CapsOf("xterm-256color");
  caps.delayed_wrap = false;
  CellScreen shown, next;
  next.PutChar(80, 25, 'Z', 7);
  Renderer renderer(caps, true);
  std::string out;
  renderer.Frame(nullptr, shown, out);
  out.clear();
  renderer.Frame(&shown, next, out);
  EXPECT_EQ(out, "\033[25;80H\033[?7lZ\033[?7h");
  caps.rmam.clear();
  Renderer without_rmam(caps, true);
  without_rmam.Frame(nullptr, shown, out);
  out.clear();
  without_rmam.Frame(&shown, next, out);
  EXPECT_EQ(out, "") << "left out rather than scrolling the screen";
}

TEST(RendererNarrowTest, LineDrawingSetOutsideUtf8Locales) {
  TerminalCaps caps = CapsOf("linux");
  ASSERT_FALSE(caps.smacs.empty());
  Renderer renderer(caps, false);
  CellScreen shown, next;
  std::string out;
  renderer.Frame(nullptr, shown, out);
  next.Write(1, 1, 7,
             "\xc9\xcd\xbb"
             "A\x82");
  out.clear();
  renderer.Frame(&shown, next, out);
  EXPECT_EQ(out, "\033[24A" + caps.smacs + "lqk" + caps.rmacs + "Ae") << "the last row was erased from column 1";
}

TEST(RendererNarrowTest, LineDrawingSetIsEnabledOnceWhereItIsUsed) {
  TerminalCaps tmux = CapsOf("tmux-256color");
  ASSERT_EQ(tmux.enacs, "\033(B\033)0");
  EXPECT_EQ(Renderer(tmux, false).Start(), tmux.enacs) << "^N selects G1, which enacs makes the line-drawing set";
  EXPECT_EQ(Renderer(tmux, true).Start(), "") << "UTF-8 needs no line-drawing set";
  TerminalCaps vt220 = CapsOf("vt220");
  EXPECT_EQ(Renderer(vt220, false).Restore(), "\033[m\033(B" + vt220.cnorm) << "sgr0 holds rmacs, without delay";
}

// Repeated cells: rep where the entry has it (for characters outside ASCII only
// where the terminal is known to repeat them), blanks as ech or el where bce
// makes that exact.
TEST(RendererRunsTest, RepeatsAndErases) {
  TerminalCaps xterm = CapsOf("xterm-256color");
  CellScreen shade;
  shade.FillAll(178, 15);
  xterm.repeats_any_character = true;
  std::string out;
  Renderer(xterm, true).Frame(nullptr, shade, out);
  EXPECT_EQ(Count(out, "\u2593\033[79b"), 25u);
  EXPECT_LT(out.size(), 400u);

  xterm.repeats_any_character = false;
  CellScreen shown, next;
  next.Write(5, 3, 7, "xxxxxxxxxx\xb2\xb2\xb2\xb2\xb2\xb2\xb2\xb2");
  Renderer ascii_only(xterm, true);
  ascii_only.Frame(nullptr, shown, out);
  out.clear();
  ascii_only.Frame(&shown, next, out);
  EXPECT_EQ(out, "\033[3;5Hx\033[9b" + std::string("\u2593\u2593\u2593\u2593\u2593\u2593\u2593\u2593"));

  TerminalCaps linux_console = CapsOf("linux");
  ASSERT_TRUE(linux_console.background_erase);
  ASSERT_TRUE(linux_console.rep.empty());
  CellScreen blue;
  blue.FillAll(178, 15);
  blue.Fill(10, 3, 59, 3, ' ', 0x17);
  blue.Fill(30, 4, 80, 4, ' ', 0x17);
  blue.Fill(10, 5, 12, 5, ' ', 0x17);
  Renderer renderer(linux_console, true);
  renderer.Frame(nullptr, shade, out);
  out.clear();
  renderer.Frame(&shade, blue, out);
  EXPECT_EQ(out, "\033[3;10H" + linux_console.sgr0 + "\033[37;44m\033[50X\033[4;30H\033[K\033[5;10H   ")
      << "three blanks are shorter written than erased";
}

TEST(RendererEightColoursTest, BrightIsBoldAndBoldEndsWithAReset) {
  TerminalCaps caps = CapsOf("linux");
  ASSERT_EQ(caps.colours, 8);
  Renderer renderer(caps, true);
  CellScreen shown, next;
  std::string out;
  renderer.Frame(nullptr, shown, out);
  next.PutChar(1, 1, 'A', 0x0F);
  out.clear();
  renderer.Frame(&shown, next, out);
  EXPECT_EQ(out, "\033[24A\033[1mA") << "up from column 1 of the erased last row";
  shown = next;
  next.PutChar(2, 1, 'B', 0x07);
  out.clear();
  renderer.Frame(&shown, next, out);
  EXPECT_EQ(out, caps.sgr0 + "\033[37;40mB");
}

TEST_F(RendererTest, NoticeOnAClearedScreen) {
  std::string out;
  renderer_.Notice(60, 20, out);
  EXPECT_EQ(out.rfind("\033(B\033[m\033[H\033[2J", 0), 0u);
  EXPECT_NE(out.find("\033[10;9HTALVO needs at least 80 columns and 25 rows."), std::string::npos) << out;
  EXPECT_NE(out.find("\033[?25l"), std::string::npos);
}

TEST(JoinSgrTest, JoinsOnlySgrSequences) {
  EXPECT_EQ(JoinSgr("\033[97m", "\033[44m"), "\033[97;44m");
  EXPECT_EQ(JoinSgr("", "\033[44m"), "\033[44m");
  EXPECT_EQ(JoinSgr("\033[1m", "\033[38;5;200m"), "\033[1;38;5;200m");
  EXPECT_EQ(JoinSgr("\033(B\033[m", "\033[44m"), "\033(B\033[m\033[44m");
  EXPECT_EQ(JoinSgr("\033[m", "\033[44m"), "\033[m\033[44m");
}

}  // namespace
