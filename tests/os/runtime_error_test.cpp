#include "os/runtime_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "os/scratch_dir.h"
#include "ui/toolkit.h"

namespace {

using os::FileOp;

TEST(RuntimeErrorTest, DosNumbersFromErrno) {
  testing_support::ScratchDir dir;
  testing_support::MakeDir("present");
  struct Case {
    int error;
    FileOp op;
    const char* path;
    int number;
  } cases[] = {
      {ENOENT, FileOp::Open, "present/TALVO.CFG", 2},
      {ENOENT, FileOp::Open, "FILE_ID.DIZ", 2},
      {ENOENT, FileOp::Create, "absent/TALVO.CFG", 3},
      {ENOENT, FileOp::Create, "present/absent/TALVO.CFG", 3},
      {ENOTDIR, FileOp::Open, "x", 3},
      {EMFILE, FileOp::Open, "x", 4},
      {ENFILE, FileOp::Create, "x", 4},
      {EACCES, FileOp::Create, "x", 5},
      {EPERM, FileOp::Create, "x", 5},
      {EROFS, FileOp::Create, "x", 5},
      {EISDIR, FileOp::Read, "x", 5},
      {ENOSPC, FileOp::Write, "x", 101},
      {EDQUOT, FileOp::Write, "x", 101},
      {EIO, FileOp::Read, "x", 100},
      {EIO, FileOp::Close, "x", 100},
      {EIO, FileOp::Write, "x", 101},
      {EIO, FileOp::Create, "x", 101},
      {EINVAL, FileOp::Write, "x", 5},
      {ELOOP, FileOp::Open, "x", 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(os::DosErrorNumber(c.error, c.op, c.path), c.number) << c.error << " " << c.path;
}

TEST(RuntimeErrorTest, LineNamesNumberOperationFileAndReason) {
  EXPECT_EQ(os::RuntimeErrorLine({FileOp::Create, EACCES}, "FILE_ID.DIZ"),
            "Runtime error 5: cannot create FILE_ID.DIZ (Permission denied)");
  EXPECT_EQ(os::RuntimeErrorLine({FileOp::Read, EISDIR}, "DESC.SDI"),
            "Runtime error 5: cannot read DESC.SDI (Is a directory)");
  EXPECT_EQ(os::RuntimeErrorLine({FileOp::Write, ENOSPC}, "/opt/TALVO.CFG"),
            "Runtime error 101: cannot write /opt/TALVO.CFG (No space left on device)");
}

// A backend whose shutdown leaves a mark on standard error, so that the order of
// restoring the terminal and reporting can be seen.
class MarkingBackend : public ui::Backend {
 public:
  void Present(const ui::CellScreen&, const ui::CursorState&) override {}
  std::optional<ui::Event> WaitEvent(int) override { return std::nullopt; }
  std::uint64_t NowMs() override { return 0; }
  void Sleep(int) override {}
  void Bell() override {}
  void Suspend() override {}
  void Resume() override {}
  void Shutdown() override { std::fputs("terminal restored\n", stderr); }
};

TEST(RuntimeErrorDeathTest, RestoresTerminalThenReportsThenExitsWithTheNumber) {
  MarkingBackend backend;
  ui::SetBackend(&backend);
  EXPECT_EXIT(os::RuntimeError({FileOp::Write, ENOSPC}, "FILE_ID.DIZ"),
              ::testing::ExitedWithCode(101),
              "^terminal restored\nRuntime error 101: cannot write FILE_ID.DIZ "
              "\\(No space left on device\\)\n$");
  ui::SetBackend(nullptr);
}

TEST(RuntimeErrorDeathTest, RescueTextFollowsTheReportWithoutNulBytes) {
  std::string rescue = std::string("first line\nsecond\x1b[1m") + '\0' + "end";
  EXPECT_EXIT(os::RuntimeError({FileOp::Create, EACCES}, "DESC.SDI", rescue),
              ::testing::ExitedWithCode(5),
              "^Runtime error 5: cannot create DESC.SDI \\(Permission denied\\)\n"
              "first line\nsecond\x1b\\[1m\\?end\n$");
}

}  // namespace
