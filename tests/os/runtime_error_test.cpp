#include "os/runtime_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "support/pty_child.h"
#include "support/scratch_dir.h"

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

// A handler that shows what it was given, so that the number, the report, the
// rescue text after it and the exit after that can be seen.
void MarkingHandler(int error_number, std::string_view report, std::string_view rescue) {
  std::string text(report);
  if (!rescue.empty()) text += "\n" + std::string(rescue);
  std::fprintf(stderr, "handler %d [%s]\n", error_number, text.c_str());
}

TEST(RuntimeErrorDeathTest, HandlerGetsNumberAndReportThenTheProgramExitsWithTheNumber) {
  os::SetFailureHandler(MarkingHandler);
  EXPECT_EXIT(os::RuntimeError({FileOp::Write, ENOSPC}, "FILE_ID.DIZ", "rescue"), ::testing::ExitedWithCode(101),
              "^handler 101 \\[Runtime error 101: cannot write FILE_ID.DIZ "
              "\\(No space left on device\\)\nrescue\\]\n$");
  os::SetFailureHandler(nullptr);
}

TEST(RuntimeErrorDeathTest, ResettingTheHandlerBringsBackTheReportOnStandardError) {
  os::SetFailureHandler(MarkingHandler);
  os::SetFailureHandler(nullptr);
  EXPECT_EXIT(os::RuntimeError({FileOp::Read, EIO}, "TALVO.CFG"), ::testing::ExitedWithCode(100),
              "^Runtime error 100: cannot read TALVO.CFG \\(Input/output error\\)\n$");
}

TEST(RuntimeErrorDeathTest, RescueTextFollowsTheReportWithoutNulBytes) {
  std::string rescue = std::string("first line\nsecond\x1b[1m") + '\0' + "end";
  EXPECT_EXIT(os::RuntimeError({FileOp::Create, EACCES}, "DESC.SDI", rescue), ::testing::ExitedWithCode(5),
              "^Runtime error 5: cannot create DESC.SDI \\(Permission denied\\)\n"
              "first line\nsecond\x1b\\[1m\\?end\n$");
}

// On a terminal the report goes out by the console rule: no control byte reaches
// the terminal, whether C0, C1 in UTF-8 or a raw C1 byte, in the line or in the
// rescue text after it; tabs stay tabs.
TEST(RuntimeErrorTest, OnATerminalNoControlByteGoesOutAndTabsStay) {
  const std::string path =
      "in\tside\x1b[2J/\xC2\x9B"
      "2J\x9B"
      "7m/FILE_ID.DIZ";
  const std::string rescue =
      "first\tline\n\x1b]0;title\x07\x9B"
      "7m";
  testing_support::PtyChild child(80, 25, [&](int) {
    dup2(STDOUT_FILENO, STDERR_FILENO);  // standard error on the terminal too
    os::RuntimeError({FileOp::Create, EACCES}, path, rescue);
    return 0;
  });
  ASSERT_TRUE(child.WaitForExit().has_value());
  EXPECT_EQ(child.output(),
            "Runtime error 5: cannot create in\tside?[2J/?2J?7m/FILE_ID.DIZ (Permission denied)\r\n"
            "first\tline\r\n"
            "?]0;title??7m\r\n");
}

}  // namespace
