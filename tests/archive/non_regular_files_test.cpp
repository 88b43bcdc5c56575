// COMMENT.DIZ, which goes to the archiver as its standard input, where its name
// stands for something that is no regular file: the comment run is not started and
// one console line says why.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "archive/archiver_location.h"
#include "archive/screens/run_archiver.h"
#include "os/file_system.h"
#include "os/process.h"
#include "support/case_name.h"
#include "support/headless_fixture.h"
#include "support/non_regular_entries.h"
#include "support/scratch_dir.h"
#include "support/stdout_capture.h"

namespace {

using testing_support::kNeedsRoot;
using testing_support::kWatchdogSeconds;
using testing_support::MakeDir;
using testing_support::OpenReason;
using testing_support::WriteBytes;

// A stand-in PKZIP.EXE shows each run it gets.
class SpecialCommentTest : public testing_support::SpecialEntryTest {
 protected:
  void SetUp() override {
    MakeDir("pk");
    WriteBytes("pk/PKZIP.EXE", "#!/bin/sh\necho \"[run $*]\"\n");
    ::chmod("pk/PKZIP.EXE", 0755);
  }

  os::FileSystem files;
};

TEST_P(SpecialCommentTest, CommentDizLeavesOneLineAndTheCommentRunIsNotStarted) {
  if (!Plant("pk/COMMENT.DIZ")) GTEST_SKIP() << kNeedsRoot;
  const std::string pk = dir_.path() + "/pk";
  const std::string expected = "\033[H\033[2J[run -a UPLOAD.ZIP FILE_ID.DIZ]\n\033[H\033[2JUPLOAD.ZIP -z < " + pk +
                               "/COMMENT.DIZ\ntalvo: cannot open " + pk + "/COMMENT.DIZ: " + OpenReason(kind(), true) +
                               "\n";
  const talvo::ArchiverInputs inputs{.ArchiverDir = pk,
                                     .ArchiveName = "UPLOAD.ZIP",
                                     .Options = {.MakeDiz = true, .AddZipComment = true},
                                     .Archiver = talvo::ChooseArchiver(pk, "")};
  EXPECT_EXIT(
      {
        ::alarm(kWatchdogSeconds);
        ui::HeadlessBackend backend;
        ui::ResetToolkit();
        ui::SetBackend(&backend);
        os::SpawnStarter starter(files);
        std::string console;
        {
          testing_support::StdoutCapture capture;
          talvo::RunArchiver(inputs, starter, backend);
          console = capture.Take();
        }
        if (console != expected) std::fprintf(stderr, "console:\n%s\n", console.c_str());
        std::exit(console == expected ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialCommentTest, ::testing::ValuesIn(testing_support::kEntryKinds),
                         testing_support::CaseName());

}  // namespace
