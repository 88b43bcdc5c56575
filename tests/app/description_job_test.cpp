#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/description_job.h"
#include "config/config_file.h"
#include "description/description_text.h"
#include "os/directory.h"
#include "os/file_system.h"
#include "os/process.h"
#include "support/headless_fixture.h"
#include "support/recording_starter.h"
#include "support/scratch_dir.h"
#include "support/stdout_capture.h"
#include "ui/keys.h"
#include "ui/toolkit.h"

namespace {

namespace fs = std::filesystem;
namespace key = ui::key;

using testing_support::ReadBytes;
using testing_support::WriteBytes;

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Each job runs in a fresh directory holding one archive and a TALVO.CFG, so the
// configuration screen stays away; the archiver runs are recorded, not started. The
// jobs of one test share one JobState, as the jobs of one run do.
class DescriptionJobTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    WriteBytes((dir_ / "UPLOAD.ZIP").string(), "");
    WriteBytes((dir_ / "TALVO.CFG").string(), "/opt/talvo\r\n/opt/pkzip\r\nN\r\nN\r\n");
  }

  // Runs one job to its end; the script must finish it.
  void RunJob() {
    testing_support::StdoutCapture console;
    ASSERT_TRUE(RunScript([this] { talvo::RunDescriptionJob(job, services_); })) << "the job waited for more keys";
  }

  // Chooser: Enter on the archive. Editor: typed text, then F10. Options: the keys
  // given, then F10.
  void ScriptFinishedJob(const std::string& typed, std::initializer_list<int> option_keys) {
    backend.Key(key::kEnter).Text(typed).Key(key::kF10);
    for (int k : option_keys) backend.Key(k);
    backend.Key(key::kF10);
  }

  testing_support::ScratchDir scratch_;  // the current directory while the test runs
  fs::path dir_ = fs::canonical(scratch_.path());
  os::FileSystem files_;
  os::SystemDirectories directories_;
  testing_support::RecordingStarter starter_;
  talvo::Services services_{files_, directories_, starter_, ""};
  talvo::JobState job;
};

TEST_F(DescriptionJobTest, FinishedJobWritesTheFilesAndRunsTheArchiverOnTheChosenArchive) {
  ScriptFinishedJob("XYZ", {'s'});
  RunJob();
  std::string expected = "XYZpose your FILE_ID.DIZ/DESC.SDI text here.\r\n";
  EXPECT_EQ(ReadBytes((dir_ / "FILE_ID.DIZ").string()), expected);
  EXPECT_EQ(ReadBytes((dir_ / "DESC.SDI").string()), expected);
  EXPECT_EQ(job.ArchiveName, (dir_ / "UPLOAD.ZIP").string());
  EXPECT_FALSE(job.JobCancelled);
  ASSERT_EQ(starter_.started().size(), 2u);
  EXPECT_EQ(starter_.started()[0].args, (std::vector<std::string>{"-a", job.ArchiveName, "FILE_ID.DIZ"}));
  EXPECT_EQ(starter_.started()[1].args, (std::vector<std::string>{"-a", job.ArchiveName, "DESC.SDI"}));
  EXPECT_EQ(starter_.started()[0].program, "/opt/pkzip/PKZIP.EXE");
  EXPECT_FALSE(ui::Pointer().visible);
  EXPECT_EQ(fs::current_path(), dir_);
}

TEST_F(DescriptionJobTest, CancelledJobAfterAFinishedOneKeepsItsFlagsAndWritesNothing) {
  ScriptFinishedJob("", {'s', 'e'});
  RunJob();
  std::string written = ReadBytes((dir_ / "FILE_ID.DIZ").string());
  ASSERT_EQ(starter_.started().size(), 2u);

  for (int cancel_key : {key::kEsc, key::kF10}) {
    backend.Key(cancel_key);
    RunJob();
    EXPECT_TRUE(job.JobCancelled);
    EXPECT_TRUE(job.Options.MakeDiz && job.Options.MakeSdi && job.Options.UseVerification);
    EXPECT_FALSE(job.Options.AddZipComment);
    EXPECT_EQ(starter_.started().size(), 2u) << "a cancelled job started the archiver";
    EXPECT_EQ(ReadBytes((dir_ / "FILE_ID.DIZ").string()), written);
    EXPECT_FALSE(ui::Pointer().visible);
  }
}

TEST_F(DescriptionJobTest, SecondJobStartsWithTheFileTheFirstOneWrote) {
  ScriptFinishedJob("XYZ", {});
  RunJob();
  job.DescriptionText[0] = "something else";
  backend.Key(key::kEsc);
  RunJob();
  EXPECT_EQ(job.DescriptionText[0], "XYZpose your FILE_ID.DIZ/DESC.SDI text here.");
}

TEST_F(DescriptionJobTest, WithoutADescriptionFileLinesTwoToTenCarryOver) {
  job.DescriptionText[0] = "old first line";
  job.DescriptionText[1] = "kept from the last job";
  job.DescriptionText[9] = "and this";
  backend.Key(key::kEsc);
  RunJob();
  EXPECT_EQ(job.DescriptionText[0], talvo::kDescriptionPrompt);
  EXPECT_EQ(job.DescriptionText[1], "kept from the last job");
  EXPECT_EQ(job.DescriptionText[9], "and this");
  EXPECT_FALSE(fs::exists(dir_ / "FILE_ID.DIZ"));
}

TEST_F(DescriptionJobTest, OptionsLeftWithEscInTheFirstJobStillAddFileIdDiz) {
  backend.Key(key::kEnter).Key(key::kF10).Key(key::kEsc);
  RunJob();
  EXPECT_FALSE(job.Options.MakeDiz || job.Options.MakeSdi || job.Options.UseVerification || job.Options.AddZipComment);
  EXPECT_TRUE(fs::exists(dir_ / "FILE_ID.DIZ"));
  EXPECT_FALSE(fs::exists(dir_ / "DESC.SDI"));
  ASSERT_EQ(starter_.started().size(), 1u);
  EXPECT_EQ(starter_.started()[0].args.back(), "FILE_ID.DIZ");
}

TEST_F(DescriptionJobTest, SettingsAreReadAgainByEveryJob) {
  backend.Key(key::kEsc);
  RunJob();
  EXPECT_EQ(job.ConfigEntries.ArchiverDir, "/opt/pkzip");
  WriteBytes((dir_ / "TALVO.CFG").string(), "/opt/talvo\r\n/elsewhere\r\nY\r\nN\r\n");
  backend.Key(key::kEsc);
  RunJob();
  EXPECT_EQ(job.ConfigEntries.ArchiverDir, "/elsewhere");
  EXPECT_EQ(job.ConfigPath, (dir_ / "TALVO.CFG").string());
}

// Esc or F10 in the chooser: the editor and the options screen are never drawn (the
// chooser's screen is the last one), nothing is written, nothing is started, the
// screen is not given up to the console and no beep sounds; the pointer is hidden.
TEST_F(DescriptionJobTest, ACancelledJobStopsAfterTheChooser) {
  for (int cancel_key : {key::kEsc, key::kF10}) {
    SCOPED_TRACE(cancel_key);
    ui::ResetToolkit();
    backend = ui::HeadlessBackend();
    backend.Key(cancel_key);
    RunJob();
    EXPECT_TRUE(job.JobCancelled);
    EXPECT_EQ(job.ArchiveName, (dir_ / "UPLOAD.ZIP").string());
    const ui::CellScreen& last = ui::Screen();
    EXPECT_EQ(testing_support::RowText(last, 23, 32, 48), "Press ESC to Quit");
    EXPECT_NE(testing_support::RowText(last, 3, 23, 57), "Enter the FILE_ID.DIZ Text for File");
    EXPECT_NE(testing_support::RowText(last, 4, 24, 57), "Choose Processing Options for File");
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"TALVO.CFG", "UPLOAD.ZIP"}));
    EXPECT_TRUE(starter_.started().empty());
    EXPECT_EQ(backend.suspends(), 0);
    for (const ui::SoundEvent& sound : backend.sounds())
      EXPECT_EQ(sound.kind, ui::SoundEvent::Kind::Tick) << "only the chooser's ticker sounds";
    EXPECT_FALSE(ui::Pointer().visible);
  }
}

// Three jobs of one run on one JobState, checked field by field after each job
// against what a job keeps for the next one:
//   1. finished, in a directory with TALVO.CFG: both formats chosen, text typed;
//   2. in another directory without any TALVO.CFG or description file: the
//      configuration screen opens, ArchiverDir is edited and the screen left with
//      Esc, then the chooser is left with Esc;
//   3. back in the first directory, TALVO.CFG changed meanwhile: the editor is
//      finished at once and the options screen left with Esc.
TEST_F(DescriptionJobTest, WhatThreeJobsOfOneRunHandOn) {
  const std::optional<std::string> saved_path =
      std::getenv("PATH") ? std::optional<std::string>(std::getenv("PATH")) : std::nullopt;
  ::unsetenv("PATH");
  const fs::path other = dir_ / "other";
  const std::string typed_line1 = "XYZpose your FILE_ID.DIZ/DESC.SDI text here.";
  const talvo::ProcessingOptions both_formats{.MakeDiz = true, .MakeSdi = true};

  // Job 1.
  backend.Key(key::kEnter).Text("XYZ").Key(key::kDown).Text("kept").Key(key::kF10).Key('s').Key(key::kF10);
  RunJob();
  EXPECT_FALSE(job.JobCancelled);
  EXPECT_EQ(job.ConfigPath, (dir_ / "TALVO.CFG").string());
  EXPECT_EQ(job.ConfigEntries.ArchiverDir, "/opt/pkzip");
  EXPECT_EQ(job.DescriptionText[0], typed_line1);
  EXPECT_EQ(job.DescriptionText[1], "kept");
  EXPECT_EQ(job.ArchiveName, (dir_ / "UPLOAD.ZIP").string());
  EXPECT_EQ(job.Options, both_formats);
  EXPECT_EQ(ReadBytes((dir_ / "DESC.SDI").string()), typed_line1 + "\r\nkept\r\n");
  ASSERT_EQ(starter_.started().size(), 2u);

  // Job 2.
  fs::create_directory(other);
  WriteBytes((other / "OTHER.ZIP").string(), "");
  fs::current_path(other);
  ASSERT_EQ(talvo::LocateConfig(files_), "") << "a TALVO.CFG outside the test's directories";
  backend.Keys({key::kTab, key::kAltD}).Text("/screen/pk").Key(key::kEsc).Key(key::kEsc);
  RunJob();
  EXPECT_TRUE(job.JobCancelled);
  EXPECT_EQ(job.ConfigPath, "");
  EXPECT_EQ(job.ConfigEntries.ProgramDir, "/opt/talvo") << "the screen showed the entries of job 1";
  EXPECT_EQ(job.ConfigEntries.ArchiverDir, "/screen/pk") << "kept from the screen although not saved";
  EXPECT_EQ(job.DescriptionText[0], talvo::kDescriptionPrompt);
  EXPECT_EQ(job.DescriptionText[1], "kept");
  EXPECT_EQ(job.ArchiveName, (other / "OTHER.ZIP").string());
  EXPECT_EQ(job.Options, both_formats);
  EXPECT_EQ(Names(other), std::vector<std::string>{"OTHER.ZIP"});
  EXPECT_EQ(starter_.started().size(), 2u);

  // Job 3, with the other directory gone from the list again.
  fs::current_path(dir_);
  fs::remove_all(other);
  WriteBytes((dir_ / "TALVO.CFG").string(), "/opt/talvo\r\n/elsewhere\r\nY\r\nN\r\n");
  backend.Key(key::kEnter).Key(key::kF10).Key(key::kEsc);
  RunJob();
  EXPECT_FALSE(job.JobCancelled);
  EXPECT_EQ(job.ConfigPath, (dir_ / "TALVO.CFG").string());
  EXPECT_EQ(job.ConfigEntries.ArchiverDir, "/elsewhere");
  EXPECT_EQ(job.ConfigEntries.VerifyDefault, "Y");
  EXPECT_EQ(job.DescriptionText[0], typed_line1) << "read from FILE_ID.DIZ";
  EXPECT_EQ(job.DescriptionText[1], "kept");
  EXPECT_EQ(job.ArchiveName, (dir_ / "UPLOAD.ZIP").string());
  EXPECT_EQ(job.Options, both_formats) << "the options screen was left with Esc";
  ASSERT_EQ(starter_.started().size(), 4u);
  EXPECT_EQ(starter_.started()[2].program, "/elsewhere/PKZIP.EXE");
  EXPECT_EQ(starter_.started()[2].args, (std::vector<std::string>{"-a", job.ArchiveName, "FILE_ID.DIZ"}));
  EXPECT_EQ(starter_.started()[3].args, (std::vector<std::string>{"-a", job.ArchiveName, "DESC.SDI"}));

  if (saved_path) ::setenv("PATH", saved_path->c_str(), 1);
}

}  // namespace
