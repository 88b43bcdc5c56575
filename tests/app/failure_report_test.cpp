#include "app/failure_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "os/runtime_error.h"
#include "ui/backend.h"
#include "ui/toolkit.h"

namespace {

using os::FileOp;

// A backend whose shutdown leaves a mark on standard error, so that the order of
// restoring the terminal and reporting can be seen.
class MarkingBackend : public ui::Backend {
 public:
  void Present(const ui::CellScreen&, const ui::CursorState&) override {}
  std::optional<ui::Event> WaitEvent(int) override { return std::nullopt; }
  std::uint64_t NowMs() override { return 0; }
  void Sleep(int) override {}
  void Play(const ui::SoundEvent&) override {}
  void Suspend() override {}
  void Resume() override {}
  void Shutdown() override { std::fputs("terminal restored\n", stderr); }
};

TEST(FailureReportDeathTest, RestoresTerminalThenReportsThenExitsWithTheNumber) {
  struct Case {
    os::FileFailure failure;
    const char* file;
    std::string rescue;
    int code;
    const char* expected;
  } cases[] = {
      {{FileOp::Write, ENOSPC},
       "FILE_ID.DIZ",
       "",
       101,
       "^terminal restored\nRuntime error 101: cannot write FILE_ID.DIZ "
       "\\(No space left on device\\)\n$"},
      // The description lines after a failed description write.
      {{FileOp::Create, EACCES},
       "DESC.SDI",
       "first line\nsecond line",
       5,
       "^terminal restored\nRuntime error 5: cannot create DESC.SDI \\(Permission denied\\)\n"
       "first line\nsecond line\n$"},
  };
  MarkingBackend backend;
  ui::SetBackend(&backend);
  talvo::InstallFailureReport(talvo::ConsoleCode::Utf8);
  for (const Case& c : cases)
    EXPECT_EXIT(os::RuntimeError(c.failure, c.file, c.rescue), ::testing::ExitedWithCode(c.code), c.expected) << c.file;
  os::SetFailureHandler(nullptr);
  ui::SetBackend(nullptr);
}

// The description's lines after a failed save are printed as the screen showed
// them, for the console's code, so that the user can copy the words back: code page
// 437's glyphs in UTF-8, ASCII stand-ins on any other console, and no control byte
// (the PC's picture glyphs of 1 to 31 included); tabs stay tabs. The commands show
// code page 437 the same way.
TEST(FailureReportDeathTest, TheRescuedLinesAreTheScreensGlyphsForTheConsole) {
  const std::string rescue = "caf\x82 \xC9\xCD\xBB \x9B\ttab\x1b\nline \x01\x7F";
  struct Case {
    talvo::ConsoleCode code;
    const char* lines;
  } cases[] = {
      {talvo::ConsoleCode::Utf8, "caf\u00E9 \u2554\u2550\u2557 \u00A2\ttab\u2190\nline \u263A\u2302"},
      {talvo::ConsoleCode::EightBit, "cafe \\+-\\+ c\ttab<\nline o\\^"},
  };
  MarkingBackend backend;
  ui::SetBackend(&backend);
  for (const Case& c : cases) {
    talvo::InstallFailureReport(c.code);
    EXPECT_EXIT(
        os::RuntimeError({FileOp::Create, EACCES}, "FILE_ID.DIZ", rescue), ::testing::ExitedWithCode(5),
        std::string("^terminal restored\nRuntime error 5: cannot create FILE_ID.DIZ \\(Permission denied\\)\n") +
            c.lines + "\n$")
        << c.lines;
  }
  os::SetFailureHandler(nullptr);
  ui::SetBackend(nullptr);
}

}  // namespace
