#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/child_process.h"
#include "support/locale_path.h"
#include "support/pty_child.h"
#include "support/scratch_dir.h"
#include "ui/terminal/terminal_backend.h"

// The real backend on a pseudo-terminal in an 8-bit locale and in the C locale:
// the exact bytes of a row holding a letter, a double-line box piece and a degree
// sign, the line-drawing set enabled once, no delay marker, the mouse only where
// terminfo has one, and the normal set at the end.

namespace {

using testing_support::PtyChild;

struct Case {
  const char* term;
  const char* locale;  // LC_ALL
  std::string row;     // the bytes of "\x82\xc9\xcd\xbb\xf8" (e acute, corner, line, corner, degree)
  std::string enacs;   // sent once at the start, "" when not at all
  bool mouse;
};

int ShowRow(int report) {
  ui::TerminalBackend::InstallSignalHandlers();
  std::string error;
  std::unique_ptr<ui::TerminalBackend> backend = ui::TerminalBackend::Open(error);
  if (!backend) return 2;
  ui::CellScreen screen;
  screen.Write(1, 1, 0x07, "\x82\xc9\xcd\xbb\xf8");
  backend->Present(screen, ui::CursorState{1, 3, ui::CursorShape::Hidden});
  ssize_t ignored = write(report, "ready\n", 6);
  (void)ignored;
  for (;;) {
    std::optional<ui::Event> event = backend->WaitEvent(-1);
    if (event && event->code == 'q') break;
  }
  backend->Shutdown();
  return 0;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(LocalePtyTest, GlyphBytesPerLocaleAndTerminal) {
  testing_support::ScratchDir scratch;
  const std::string dir = scratch.path();
  ASSERT_EQ(
      testing_support::RunChild({"localedef", "-i", "en_US", "-f", "ISO-8859-1", dir + "/en_US.ISO-8859-1"}).exit_code,
      0)
      << "localedef";
  const Case cases[] = {
      {"tmux-256color", "en_US.ISO-8859-1", "\xe9\x0elqk\x0f\xb0", "\033(B\033)0", true},
      {"xterm-256color", "en_US.ISO-8859-1", "\xe9\033(0lqk\033(B\xb0", "", true},
      {"vt100", "C", "e\x0elqkf", "\033(B\033)0", false},
      {"vt220", "en_US.ISO-8859-1", "\xe9\033(0lqk\033(B\xb0", "\033)0", false},
      {"linux", "C.UTF-8", "\u00e9\u2554\u2550\u2557\u00b0", "", true},
  };
  for (const Case& c : cases) {
    PtyChild child(80, 25, [&](int report) {
      setenv("TERM", c.term, 1);
      setenv("LC_ALL", c.locale, 1);
      setenv("LOCPATH", testing_support::LocalePathWith(dir).c_str(), 1);
      unsetenv("TMUX");
      return ShowRow(report);
    });
    ASSERT_TRUE(child.WaitForReport("ready")) << c.term << " " << c.locale << ": " << child.stderr_text();
    ASSERT_TRUE(child.WaitForOutput(c.row)) << c.term << " " << c.locale << ": " << child.output();
    child.Type("q");
    std::optional<int> status = child.WaitForExit();
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << c.term;
    const std::string& out = child.output();
    EXPECT_EQ(out.find("$<"), std::string::npos) << c.term;
    if (!c.enacs.empty()) {
      EXPECT_EQ(Count(out, c.enacs), 1u) << c.term << ": enabled once";
    }
    EXPECT_EQ(out.find("\033[?1000h") != std::string::npos, c.mouse) << c.term;
    if (c.mouse) {
      EXPECT_NE(out.find("\033[?1000l"), std::string::npos) << c.term;
    }
    // After the last switch to the line-drawing set, the normal set is back.
    std::size_t shift_out = out.rfind('\x0e'), designate = out.rfind("\033(0");
    std::size_t last_shift_out = shift_out == std::string::npos   ? designate
                                 : designate == std::string::npos ? shift_out
                                                                  : std::max(shift_out, designate);
    if (last_shift_out != std::string::npos) {
      std::string tail = out.substr(last_shift_out);
      EXPECT_TRUE(tail.find('\x0f') != std::string::npos || tail.find("\033(B") != std::string::npos) << c.term;
    }
  }
}

}  // namespace
