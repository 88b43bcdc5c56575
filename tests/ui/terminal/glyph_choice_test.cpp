#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "support/child_process.h"
#include "support/locale_path.h"
#include "support/scratch_dir.h"
#include "support/terminfo_caps.h"
#include "ui/cell_screen.h"
#include "ui/terminal/glyph_choice.h"
#include "ui/terminal/renderer.h"
#include "ui/terminal/terminal_caps.h"

namespace {

using testing_support::CapsOf;
using ui::CellScreen;
using ui::terminal::ApplyPadding;
using ui::terminal::EncodeAscii;
using ui::terminal::EncodeInLocale;
using ui::terminal::Encoder;
using ui::terminal::EncodeUtf8;
using ui::terminal::GlyphTable;
using ui::terminal::PaddingRules;
using ui::terminal::Renderer;
using ui::terminal::TerminalCaps;

struct GlyphCase {
  int byte;
  const char* text;
  bool line_drawing;
};

void ExpectGlyphs(const GlyphTable& table, std::initializer_list<GlyphCase> cases, const char* what) {
  for (const GlyphCase& c : cases) {
    const auto& glyph = table[static_cast<std::uint8_t>(c.byte)];
    EXPECT_EQ(glyph.text, c.text) << what << ", byte " << c.byte;
    EXPECT_EQ(glyph.line_drawing, c.line_drawing) << what << ", byte " << c.byte;
  }
}

// The locale's character set comes first: every glyph in UTF-8, and in an 8-bit
// set (ISO-8859-1 made here with localedef) those it has, in its own bytes; the
// lines it lacks come from the line-drawing set.
TEST(GlyphChoiceTest, LocaleCharacterSetFirst) {
  TerminalCaps xterm = CapsOf("xterm-256color");
  ASSERT_FALSE(xterm.acsc.empty());
  ExpectGlyphs(GlyphTable(Encoder(EncodeUtf8), xterm),
               {{0xC9, "\u2554", false},
                {0xB2, "\u2593", false},
                {0x82, "\u00e9", false},
                {'A', "A", false},
                {0x01, "\u263a", false}},
               "UTF-8");

  testing_support::ScratchDir scratch;
  int made =
      testing_support::RunChild({"localedef", "-i", "en_US", "-f", "ISO-8859-1", scratch.path() + "/en_US.ISO-8859-1"})
          .exit_code;
  ASSERT_EQ(made, 0) << "localedef";
  const char* own_path = std::getenv("LOCPATH");
  const std::optional<std::string> own = own_path != nullptr ? std::optional<std::string>(own_path) : std::nullopt;
  setenv("LOCPATH", testing_support::LocalePathWith(scratch.path()).c_str(), 1);
  bool switched = std::setlocale(LC_CTYPE, "en_US.ISO-8859-1") != nullptr;
  if (own) setenv("LOCPATH", own->c_str(), 1);
  else unsetenv("LOCPATH");
  ASSERT_TRUE(switched);
  GlyphTable table(Encoder(EncodeInLocale), xterm);
  std::setlocale(LC_CTYPE, "C");
  ExpectGlyphs(table,
               {{0x82, "\xe9", false},  // e acute
                {0xF8, "\xb0", false},  // degree
                {0xF1, "\xb1", false},  // plus-minus
                {0xAB, "\xbd", false},  // one half
                {0xE1, "\xdf", false},  // sharp s
                {0xC9, "l", true},      // double corner as the single-line corner
                {0xCD, "q", true},
                {0xB3, "x", true},
                {0xB2, "a", true},    // dark shade as the checker board
                {0x04, "`", true},    // diamond
                {0x18, "^", false}},  // up arrow: xterm's acsc lacks it
               "ISO-8859-1");
}

// Without such a character set (the C locale) the line-drawing set of the
// terminal: arrows, block and the like where its acsc carries them.
TEST(GlyphChoiceTest, LineDrawingSetWhereTheLocaleLacksTheGlyph) {
  GlyphTable linux_console(Encoder(EncodeAscii), CapsOf("linux"));
  ExpectGlyphs(linux_console,
               {{0xDA, "l", true},
                {0xBB, "k", true},
                {0xC5, "n", true},
                {0xCA, "v", true},
                {0xB0, "h", true},
                {0xB1, "a", true},
                {0xDB, "0", true},
                {0x18, "-", true},
                {0x19, ".", true},
                {0x1A, "+", true},
                {0x1B, ",", true},
                {0xF8, "f", true},
                {0xF1, "g", true},
                {0xF9, "~", true},
                {0x9C, "}", true},
                {0xF3, "y", true},
                {0xE3, "{", true},
                {'q', "q", false},
                {0x82, "e", false}},
               "linux, C locale");
  EXPECT_TRUE(linux_console.uses_line_drawing());
}

// An entry without acsc (sun) leaves the ASCII stand-ins.
TEST(GlyphChoiceTest, AsciiStandInsWithoutAcsc) {
  TerminalCaps sun = CapsOf("sun");
  ASSERT_FALSE(sun.cup.empty());
  ASSERT_TRUE(sun.acsc.empty());
  GlyphTable table(Encoder(EncodeAscii), sun);
  ExpectGlyphs(table,
               {{0xC9, "+", false},
                {0xCD, "-", false},
                {0xBA, "|", false},
                {0xB2, "#", false},
                {0x18, "^", false},
                {0xFF, " ", false},
                {0x00, " ", false}},
               "sun, C locale");
  EXPECT_FALSE(table.uses_line_drawing());
  for (int byte = 0; byte < 256; ++byte) {
    const std::string& text = table[static_cast<std::uint8_t>(byte)].text;
    ASSERT_EQ(text.size(), 1u) << byte;
    EXPECT_TRUE(text[0] >= 0x20 && text[0] < 0x7F) << byte;
  }
}

// The choice never touches the colours: the same screen sends the same SGR
// sequences whichever glyphs stand in the cells.
TEST(GlyphChoiceTest, AttributesAreTheSameOnEveryPath) {
  auto sgr_only = [](const std::string& text) {
    std::string sgr;
    for (std::size_t at = text.find("\033["); at != std::string::npos; at = text.find("\033[", at + 1)) {
      std::size_t end = text.find_first_of("ABCDEFGHJKLMPSTXZabcdefghlm", at + 2);
      if (end != std::string::npos && text[end] == 'm') sgr += text.substr(at, end + 1 - at);
    }
    return sgr;
  };
  CellScreen screen;
  screen.FillAll(178, 15);
  screen.Write(10, 5, 0x1E, "\xc9\xcd\xcd\xbb Text \x82\xf8");
  screen.Write(10, 6, 0x7F, "\xb3 bar \xb3");
  std::string sgr[3];
  const Encoder encoders[3] = {Encoder(EncodeUtf8), Encoder(EncodeAscii), Encoder(EncodeAscii)};
  const char* terms[3] = {"xterm-256color", "xterm-256color", "sun"};
  for (int i = 0; i < 3; ++i) {
    TerminalCaps caps = CapsOf(terms[i]);
    caps.colours = 256;
    caps.setaf = "\033[38;5;%p1%dm";
    caps.setab = "\033[48;5;%p1%dm";
    Renderer renderer(caps, encoders[i]);
    std::string out;
    renderer.Frame(nullptr, screen, out);
    sgr[i] = sgr_only(out);
  }
  EXPECT_EQ(sgr[0], sgr[1]);
  EXPECT_EQ(sgr[0], sgr[2]);
}

TEST(PaddingTest, DelaysFollowTheRulesOfTputs) {
  PaddingRules xon{true, false, 0, 38400, '\0'};
  PaddingRules fast{false, false, 9600, 38400, '\0'};
  PaddingRules slow{false, false, 9600, 2400, '\0'};
  PaddingRules npc{false, true, 9600, 38400, '\0'};
  struct Case {
    const char* text;
    PaddingRules rules;
    std::string want;
  } cases[] = {
      {"\033[K$<3>", xon, "\033[K"},                            // flow control: no padding
      {"\033(0$<2>", slow, "\033(0"},                           // below pb
      {"\033[K$<3>", fast, "\033[K" + std::string(12, '\0')},   // 3 ms at 38400 baud, 9 bits a character
      {"\033[K$<3>", npc, "\033[K"},                            // no pad character
      {"$<2.5*/>\033M", xon, std::string(10, '\0') + "\033M"},  // mandatory
      {"a$b$<x>c", fast, "a$b$<x>c"},                           // not delays
      {"\033[m\017$<2>", xon, "\033[m\017"},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyPadding(c.text, c.rules), c.want) << c.text;
}

// No terminal of the set the program is tried on gets a "$<" on its screen, and
// the mouse is switched on only where the entry declares one.
TEST(PaddingTest, NoDelayMarkerReachesTheTerminal) {
  struct Entry {
    const char* term;
    bool mouse;
  } entries[] = {{"xterm-256color", true}, {"xterm", true},  {"tmux-256color", true}, {"screen-256color", true},
                 {"linux", true},          {"vt100", false}, {"vt220", false},        {"rxvt-unicode-256color", true}};
  for (const Entry& entry : entries) {
    TerminalCaps caps = CapsOf(entry.term);
    if (caps.cup.empty()) continue;  // not installed
    EXPECT_EQ(caps.mouse, entry.mouse) << entry.term;
    const std::string fixed[] = {caps.sgr0,  caps.bold,  caps.rev,   caps.smcup, caps.rmcup, caps.civis,
                                 caps.cnorm, caps.cvvis, caps.clear, caps.enacs, caps.smacs, caps.rmacs,
                                 caps.bel,   caps.smam,  caps.rmam,  caps.el,    caps.cuf1,  caps.cub1};
    for (const std::string& s : fixed) EXPECT_EQ(s.find("$<"), std::string::npos) << entry.term << ": " << s;
    for (const std::string& s : {caps.MoveTo(3, 4), caps.Right(5), caps.Left(5), caps.MoveToColumn(7),
                                 caps.Foreground(3), caps.Background(4), caps.Erase(9), caps.RepeatLast(9)})
      EXPECT_EQ(s.find("$<"), std::string::npos) << entry.term << ": " << s;
    CellScreen screen;
    screen.FillAll(178, 0x1F);
    screen.Write(2, 2, 0x7F, "\xc9\xcd\xbb");
    Renderer renderer(caps, false);
    std::string out = renderer.Start();
    renderer.Frame(nullptr, screen, out);
    out += renderer.Restore();
    EXPECT_EQ(out.find("$<"), std::string::npos) << entry.term;
  }
}

}  // namespace
