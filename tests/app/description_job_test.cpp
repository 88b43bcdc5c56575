#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/description_job.h"
#include "archive/job_state.h"
#include "archive/run_archiver.h"
#include "config/config_file.h"
#include "description/description_text.h"
#include "os/process.h"
#include "support/headless_fixture.h"
#include "support/stdout_capture.h"
#include "ui/keys.h"

namespace {

namespace fs = std::filesystem;
namespace key = ui::key;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Each job runs in a fresh directory holding one archive and a TALVO.CFG, so the
// configuration screen stays away; the archiver runs are recorded, not started.
class DescriptionJobTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/talvo-job-XXXXXX";
    dir_ = mkdtemp(pattern);
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
    WriteFile(dir_ / "UPLOAD.ZIP", "");
    WriteFile(dir_ / "TALVO.CFG", "/opt/talvo\r\n/opt/pkzip\r\nN\r\nN\r\n");
    talvo::UseProgramStarter(&starter_);
    talvo::DescriptionText = {};
    talvo::MakeDiz = talvo::MakeSdi = talvo::UseVerification = talvo::AddZipComment = false;
  }
  void TearDown() override {
    talvo::UseProgramStarter(nullptr);
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
  }

  // Runs one job to its end; the script must finish it.
  void RunJob() {
    testing_support::StdoutCapture console;
    ASSERT_TRUE(RunScript([] { talvo::RunDescriptionJob(); })) << "the job waited for more keys";
  }

  // Chooser: Enter on the archive. Editor: typed text, then F10. Options: the keys
  // given, then F10.
  void ScriptFinishedJob(const std::string& typed, std::initializer_list<int> option_keys) {
    backend.Key(key::kEnter).Text(typed).Key(key::kF10);
    for (int k : option_keys) backend.Key(k);
    backend.Key(key::kF10);
  }

  fs::path dir_;
  fs::path old_cwd_;
  os::RecordingStarter starter_;
};

TEST_F(DescriptionJobTest, FinishedJobWritesTheFilesAndRunsTheArchiverOnTheChosenArchive) {
  ScriptFinishedJob("XYZ", {'s'});
  RunJob();
  std::string expected = "XYZpose your FILE_ID.DIZ/DESC.SDI text here.\r\n";
  EXPECT_EQ(ReadFile(dir_ / "FILE_ID.DIZ"), expected);
  EXPECT_EQ(ReadFile(dir_ / "DESC.SDI"), expected);
  EXPECT_EQ(talvo::ArchiveName, (dir_ / "UPLOAD.ZIP").string());
  EXPECT_FALSE(talvo::JobCancelled);
  ASSERT_EQ(starter_.started().size(), 2u);
  EXPECT_EQ(starter_.started()[0].args,
            (std::vector<std::string>{"-a", talvo::ArchiveName, "FILE_ID.DIZ"}));
  EXPECT_EQ(starter_.started()[1].args, (std::vector<std::string>{"-a", talvo::ArchiveName, "DESC.SDI"}));
  EXPECT_EQ(starter_.started()[0].program, "/opt/pkzip/PKZIP.EXE");
  EXPECT_FALSE(ui::Pointer().visible);
  EXPECT_EQ(fs::current_path(), dir_);
}

TEST_F(DescriptionJobTest, CancelledJobAfterAFinishedOneKeepsItsFlagsAndWritesNothing) {
  ScriptFinishedJob("", {'s', 'e'});
  RunJob();
  std::string written = ReadFile(dir_ / "FILE_ID.DIZ");
  ASSERT_EQ(starter_.started().size(), 2u);

  for (int cancel_key : {key::kEsc, key::kF10}) {
    backend.Key(cancel_key);
    RunJob();
    EXPECT_TRUE(talvo::JobCancelled);
    EXPECT_TRUE(talvo::MakeDiz && talvo::MakeSdi && talvo::UseVerification);
    EXPECT_FALSE(talvo::AddZipComment);
    EXPECT_EQ(starter_.started().size(), 2u) << "a cancelled job started the archiver";
    EXPECT_EQ(ReadFile(dir_ / "FILE_ID.DIZ"), written);
    EXPECT_FALSE(ui::Pointer().visible);
  }
}

TEST_F(DescriptionJobTest, SecondJobStartsWithTheFileTheFirstOneWrote) {
  ScriptFinishedJob("XYZ", {});
  RunJob();
  talvo::DescriptionText[0] = "something else";
  backend.Key(key::kEsc);
  RunJob();
  EXPECT_EQ(talvo::DescriptionText[0], "XYZpose your FILE_ID.DIZ/DESC.SDI text here.");
}

TEST_F(DescriptionJobTest, WithoutADescriptionFileLinesTwoToTenCarryOver) {
  talvo::DescriptionText[0] = "old first line";
  talvo::DescriptionText[1] = "kept from the last job";
  talvo::DescriptionText[9] = "and this";
  backend.Key(key::kEsc);
  RunJob();
  EXPECT_EQ(talvo::DescriptionText[0], talvo::kDescriptionPrompt);
  EXPECT_EQ(talvo::DescriptionText[1], "kept from the last job");
  EXPECT_EQ(talvo::DescriptionText[9], "and this");
  EXPECT_FALSE(fs::exists(dir_ / "FILE_ID.DIZ"));
}

TEST_F(DescriptionJobTest, OptionsLeftWithEscInTheFirstJobStillAddFileIdDiz) {
  backend.Key(key::kEnter).Key(key::kF10).Key(key::kEsc);
  RunJob();
  EXPECT_FALSE(talvo::MakeDiz || talvo::MakeSdi || talvo::UseVerification || talvo::AddZipComment);
  EXPECT_TRUE(fs::exists(dir_ / "FILE_ID.DIZ"));
  EXPECT_FALSE(fs::exists(dir_ / "DESC.SDI"));
  ASSERT_EQ(starter_.started().size(), 1u);
  EXPECT_EQ(starter_.started()[0].args.back(), "FILE_ID.DIZ");
}

TEST_F(DescriptionJobTest, SettingsAreReadAgainByEveryJob) {
  backend.Key(key::kEsc);
  RunJob();
  EXPECT_EQ(talvo::ConfigEntries.ArchiverDir, "/opt/pkzip");
  WriteFile(dir_ / "TALVO.CFG", "/opt/talvo\r\n/elsewhere\r\nY\r\nN\r\n");
  backend.Key(key::kEsc);
  RunJob();
  EXPECT_EQ(talvo::ConfigEntries.ArchiverDir, "/elsewhere");
  EXPECT_EQ(talvo::ConfigPath, (dir_ / "TALVO.CFG").string());
}

}  // namespace
