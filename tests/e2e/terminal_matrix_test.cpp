#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/talvo_tmux.h"

// The whole program on every terminal type and locale it is tried on, in tmux:
// the main screen, the chooser and the editor are drawn with lines in every box
// cell (never a letter of the line-drawing alphabet standing in for a line), no
// terminfo delay marker shows, Down, typing, F10 and the exit work, and the
// terminal is given back as it was.
//
// tmux reads the pane as UTF-8 whatever the program's locale; cells written in
// the line-drawing set are kept with that set's letter and come back in the
// capture between SO and SI, which the shared reading of the capture maps onto
// the lines they show.

namespace {

namespace fs = std::filesystem;
using testing_support::RunCommand;
using testing_support::TmuxCell;
using testing_support::TmuxSession;
using MatrixScreen = std::vector<testing_support::TmuxRow>;

// A character of the Unicode box-drawing block (U+2500 to U+257F).
bool IsLine(const std::string& text) {
  return text.size() == 3 && static_cast<unsigned char>(text[0]) == 0xE2 &&
         (static_cast<unsigned char>(text[1]) == 0x94 || static_cast<unsigned char>(text[1]) == 0x95);
}

struct Locale {
  const char* name;  // as LC_ALL
  bool utf8;
  bool made_here;  // by localedef in the test's directory
};

struct Case {
  const char* term;
  bool mouse;
  bool colours;
  Locale locale;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.term << " " << c.locale.name; }

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::string(info.param.term) + "_" + info.param.locale.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class TerminalMatrix : public testing_support::TalvoInTmux, public ::testing::WithParamInterface<Case> {
 protected:
  // TALVO.CFG names the archiver's directory, which must fit in 40 characters.
  TerminalMatrix() : TalvoInTmux(testing_support::kShortPathParent) {}

  void SetUp() override {
    for (const char* name : {"/A.ZIP", "/B.ZIP"})
      ASSERT_EQ(
          RunCommand({"zip", "-q", "-j", work_ + name, scratch_.path() + "/readme.txt"}, {"PATH=/usr/bin:/bin"}).status,
          0);
  }

  MatrixScreen Capture() const {
    std::string text = tmux_->Tmux({"capture-pane", "-p", "-e", "-N", "-t", "talvo-test"}).output;
    MatrixScreen screen = testing_support::ParseCapture(text, 80);
    screen.resize(25, testing_support::TmuxRow(80));
    return screen;
  }

  std::string Dump(const MatrixScreen& screen) const {
    std::string text;
    for (const auto& row : screen) {
      for (const TmuxCell& cell : row) text += cell.line_drawing ? "\033(0" + cell.text + "\033(B" : cell.text;
      text += "\n";
    }
    return text;
  }

  bool WaitForText(const std::string& text) const {
    return tmux_->WaitFor([&] {
      for (const auto& row : Capture()) {
        std::string line;
        for (const TmuxCell& cell : row) line += cell.text;
        if (line.find(text) != std::string::npos) return true;
      }
      return false;
    });
  }

  // Every cell of the box's frame is a line, except those in skip_top (a title).
  void ExpectFrame(const char* what, int col1, int row1, int col2, int row2, int skip1 = 0, int skip2 = -1) const {
    MatrixScreen screen = Capture();
    std::string bad;
    auto check = [&](int col, int row) {
      const TmuxCell& cell = screen[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
      if (!IsLine(cell.text)) bad += " (" + std::to_string(col) + "," + std::to_string(row) + ")=" + cell.text;
      if (!GetParam().locale.utf8 && !cell.line_drawing)
        bad += " (" + std::to_string(col) + "," + std::to_string(row) + ") not in the line-drawing set";
    };
    for (int col = col1; col <= col2; ++col) {
      if (col < skip1 || col > skip2) check(col, row1);
      check(col, row2);
    }
    for (int row = row1 + 1; row < row2; ++row) {
      check(col1, row);
      check(col2, row);
    }
    EXPECT_EQ(bad, "") << what << "\n" << Dump(screen);
  }

  void ExpectNoDelayMarker() const {
    MatrixScreen screen = Capture();
    std::string dump = Dump(screen);
    EXPECT_EQ(dump.find("$<"), std::string::npos) << dump;
  }

  std::string Format(const std::string& format) const { return tmux_->Format(format); }
};

TEST_P(TerminalMatrix, ScreensKeysAndExit) {
  const Case& c = GetParam();
  if (RunCommand({"infocmp", c.term}, {"PATH=/usr/bin:/bin"}).status != 0) GTEST_SKIP() << c.term << " not installed";
  Options options;
  options.term = c.term;
  options.locale = c.locale.name;
  if (c.locale.made_here) {
    options.locale_path = scratch_.path() + "/locales";
    fs::create_directories(options.locale_path);
    ASSERT_EQ(RunCommand({"localedef", "-i", "en_US", "-f", "ISO-8859-1", options.locale_path + "/en_US.ISO-8859-1"},
                         {"PATH=/usr/bin:/bin"})
                  .status,
              0);
  }
  options.settings = work_ + "\r\n" + archiver_ + "\r\nN\r\nN\r\n";
  options.settings_in = work_;
  options.wait_for = "";  // waited for below, with the line-drawing set read
  options.then = "printf 'lqkx END\\n'; exec cat";
  ASSERT_NO_FATAL_FAILURE(Start(options));

  // Main screen.
  ASSERT_TRUE(WaitForText("Main Menu")) << Dump(Capture());
  ExpectFrame("main menu", 26, 11, 55, 17, 35, 45);
  ExpectFrame("description box", 22, 20, 58, 22);
  {
    MatrixScreen screen = Capture();
    const std::string corner = screen[10][25].text;
    EXPECT_EQ(corner, c.locale.utf8 ? "\u2552" : "\u250c") << "the top-left corner of the menu";
    EXPECT_EQ(screen[14][25].text, "\u251c") << "the separator's tee";
  }
  ExpectNoDelayMarker();
  EXPECT_EQ(Format("#{mouse_any_flag}"), c.mouse ? "1" : "0");

  // Down moves the highlight: the second item takes the first one's look.
  MatrixScreen before = Capture();
  auto look = [](const TmuxCell& cell) {
    return std::to_string(cell.fg) + "/" + std::to_string(cell.bg) + "/" + std::to_string(cell.reverse);
  };
  std::string bar = look(before[11][34]), plain = look(before[12][34]);
  ASSERT_NE(bar, plain) << Dump(before);
  if (!c.colours) {
    EXPECT_TRUE(before[11][34].reverse) << "monochrome: the menu bar in reverse video";
    EXPECT_FALSE(before[12][34].reverse);
  }
  tmux_->SendKeys({"Down"});
  EXPECT_TRUE(tmux_->WaitFor([&] {
    MatrixScreen now = Capture();
    return look(now[12][34]) == bar && look(now[11][34]) == plain;
  })) << Dump(Capture());
  tmux_->SendKeys({"Up"});
  EXPECT_TRUE(tmux_->WaitFor([&] { return look(Capture()[11][34]) == bar; }));

  // Chooser.
  tmux_->SendKeys({"s"});
  ASSERT_TRUE(WaitForText("A.ZIP")) << Dump(Capture());
  ASSERT_TRUE(WaitForText("Press ESC to Quit"));
  ExpectFrame("chooser heading box", 17, 3, 63, 6);
  ExpectFrame("chooser key box", 26, 22, 54, 24);
  ExpectNoDelayMarker();
  auto message = [&] {
    std::string line;
    for (std::size_t col = 16; col <= 64; ++col) line += Capture()[17][col - 1].text;
    return line;
  };
  std::string first = message();
  ASSERT_NE(first.find(".ZIP"), std::string::npos) << Dump(Capture());
  tmux_->SendKeys({"Down"});
  ASSERT_TRUE(tmux_->WaitFor([&] {
    std::string now = message();
    return now != first && now.find(".ZIP") != std::string::npos;
  })) << Dump(Capture());
  tmux_->SendKeys({"Enter"});

  // Editor: typing shows, F10 twice runs the job and comes back to the main menu.
  ASSERT_TRUE(WaitForText("Enter the FILE_ID.DIZ Text for File")) << Dump(Capture());
  ExpectFrame("editor title box", 20, 2, 60, 5);
  ExpectNoDelayMarker();
  tmux_->SendKeys({"-l", "Hi matrix"});
  ASSERT_TRUE(WaitForText("Hi matrix")) << Dump(Capture());
  tmux_->SendKeys({"F10"});
  ASSERT_TRUE(WaitForText("Choose Processing Options for File")) << Dump(Capture());
  ExpectNoDelayMarker();
  tmux_->SendKeys({"F10"});
  ASSERT_TRUE(WaitForText("Main Menu")) << Dump(Capture());
  EXPECT_TRUE(tmux_->WaitFor([&] {
    return testing_support::ReadBytes(work_ + "/FILE_ID.DIZ").rfind("Hi matrix", 0) == 0;
  })) << testing_support::ReadBytes(work_ + "/FILE_ID.DIZ");

  // Exit: status 0, terminal modes, screen, mouse and character set as before.
  tmux_->SendKeys({"e"});
  ASSERT_TRUE(WaitForText("lqkx END")) << Dump(Capture());
  EXPECT_EQ(Recorded("rc"), "0\n");
  EXPECT_EQ(Recorded("before"), Recorded("after"));
  EXPECT_EQ(Format("#{alternate_on} #{mouse_any_flag}#{mouse_button_flag}#{mouse_all_flag}#{mouse_sgr_flag} "
                   "#{cursor_flag} #{insert_flag} #{origin_flag}"),
            "0 0000 1 0 0");
  MatrixScreen after = Capture();
  bool found = false;
  for (const auto& row : after) {
    std::string line;
    for (const TmuxCell& cell : row) line += cell.line_drawing ? "#" : cell.text;
    if (line.find("lqkx END") != std::string::npos) found = true;
  }
  EXPECT_TRUE(found) << "text after the exit is in the normal character set\n" << Dump(after);
}

constexpr Locale kUtf8{"C.UTF-8", true, false};
constexpr Locale kC{"C", false, false};
constexpr Locale kLatin1{"en_US.ISO-8859-1", false, true};

std::vector<Case> Cases() {
  struct Term {
    const char* name;
    bool mouse, colours;
  } terms[] = {{"xterm-256color", true, true}, {"xterm", true, true},
               {"tmux-256color", true, true},  {"screen-256color", true, true},
               {"linux", true, true},          {"vt100", false, false},
               {"vt220", false, false},        {"rxvt-unicode-256color", true, true}};
  std::vector<Case> cases;
  for (const Term& term : terms)
    for (const Locale& locale : {kUtf8, kC, kLatin1}) cases.push_back({term.name, term.mouse, term.colours, locale});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryTerminal, TerminalMatrix, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
