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
  talvo::InstallFailureReport();
  for (const Case& c : cases)
    EXPECT_EXIT(os::RuntimeError(c.failure, c.file, c.rescue), ::testing::ExitedWithCode(c.code), c.expected) << c.file;
  os::SetFailureHandler(nullptr);
  ui::SetBackend(nullptr);
}

}  // namespace
