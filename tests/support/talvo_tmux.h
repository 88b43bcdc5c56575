#pragma once

// The real program in tmux for whole description jobs: TALVO.CFG on PATH names an
// archiver directory, the work directory holds one archive. A shell around the
// program records the terminal modes before and after it, its process id, its
// standard error and its exit code, so that a test can check how it ended.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/tmux_session.h"

namespace testing_support {

inline const std::vector<std::string> kToolPath = {"PATH=/usr/bin:/bin"};

// `text` in single quotes for /bin/sh.
inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class JobFixture : public ::testing::Test {
 protected:
  JobFixture()
      : work_(scratch_.path() + "/work"), settings_(scratch_.path() + "/settings"),
        archiver_(scratch_.path() + "/pk"), record_(scratch_.path() + "/record") {
    for (const std::string& dir : {work_, settings_, archiver_, record_}) MakeDir(dir);
    std::filesystem::copy_file(std::string(TALVO_BINARY_DIR) + "/lib/talvo/PKZIP.EXE", archiver_ + "/PKZIP.EXE");
    // Relative to the work directory: the settings hold at most 40 characters,
    // whatever TMPDIR is.
    WriteBytes(settings_ + "/TALVO.CFG", "../settings\r\n../pk\r\nN\r\nN\r\n");
    WriteBytes(scratch_.path() + "/readme.txt", "inside\n");
  }

  void MakeArchive(const std::string& name = "UPLOAD.ZIP") {
    archive_ = work_ + "/" + name;
    ASSERT_EQ(RunCommand({"zip", "-q", "-j", archive_, scratch_.path() + "/readme.txt"}, kToolPath).status, 0);
  }

  // A stand-in PKZIP.EXE: a shell script.
  void StandInArchiver(const std::string& dir, const std::string& script) {
    WriteBytes(dir + "/PKZIP.EXE", "#!/bin/sh\n" + script + "\n");
    ::chmod((dir + "/PKZIP.EXE").c_str(), 0755);
  }

  void Start() {
    TmuxSession::Options options;
    // tmux gives the pane the server's PATH whatever the session environment says,
    // so the search path is set on the command itself.
    const std::string talvo = std::string(TALVO_BINARY_DIR) + "/bin/talvo";
    options.command = "stty -g > " + Record("before") + "; PATH=" + ShellQuoted("/nowhere:" + settings_ + ":/usr/bin:/bin") +
                      " sh -c 'echo $$ > \"$1\"; exec \"$0\"' " + ShellQuoted(talvo) + " " + Record("pid") + " 2> " +
                      Record("err") + "; echo $? > " + Record("rc") + "; stty -g > " + Record("after");
    options.working_dir = work_;
    options.env = {{"HOME", scratch_.path()}};
    tmux_ = std::make_unique<TmuxSession>(options);
    ASSERT_TRUE(tmux_->started());
    ASSERT_TRUE(tmux_->WaitForText("Main Menu")) << Screen();
  }

  std::string Record(const std::string& name) const { return ShellQuoted(record_ + "/" + name); }
  std::string Recorded(const std::string& name) const { return ReadBytes(record_ + "/" + name); }
  pid_t TalvoPid() const { return std::stoi(Recorded("pid")); }

  std::string Screen() const {
    std::string text;
    for (const std::string& row : tmux_->Capture()) text += row + "\n";
    return text;
  }

  // Start Program, then Enter on the only archive: the editor is up.
  void OpenEditor() {
    tmux_->SendKeys({"s"});
    ASSERT_TRUE(tmux_->WaitForText("Press ESC to Quit")) << Screen();
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(tmux_->WaitForText("Enter the FILE_ID.DIZ Text for File")) << Screen();
  }

  // Replaces line 1 by `text`, finishes, ticks the given options and processes.
  void ComposeAndProcess(const std::string& text, const std::vector<std::string>& options = {}) {
    tmux_->SendKeys({"-N", "45", "DC"});
    tmux_->SendKeys({"-l", text});
    ASSERT_TRUE(tmux_->WaitForText(text)) << Screen();
    tmux_->SendKeys({"F10"});
    ASSERT_TRUE(tmux_->WaitForText("Choose Processing Options for File")) << Screen();
    for (const std::string& key : options) tmux_->SendKeys({key});
    tmux_->SendKeys({"F10"});
  }

  void WaitForMainMenu() {
    ASSERT_TRUE(tmux_->WaitFor([&] { return tmux_->Row(11).find("Main Menu") != std::string::npos; }, 30000))
        << Screen();
  }

  // Waits for the shell to record the exit code; checks that the terminal modes and
  // the normal screen came back.
  int ExitCodeWithTerminalRestored(int timeout_ms = 30000) {
    EXPECT_TRUE(tmux_->WaitFor([&] { return !Recorded("after").empty(); }, timeout_ms)) << Screen();
    EXPECT_EQ(Recorded("before"), Recorded("after")) << "stty -g before and after";
    EXPECT_EQ(tmux_->Format("#{alternate_on}"), "0");
    std::string rc = Recorded("rc");
    return rc.empty() ? -1 : std::stoi(rc);
  }

  // Exit Program from the main menu.
  void Quit() {
    tmux_->SendKeys({"e"});
    EXPECT_EQ(ExitCodeWithTerminalRestored(), 0);
  }

  std::string Unzip(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {"unzip"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv, kToolPath).output;
  }

  ScratchDir scratch_;
  std::string work_, settings_, archiver_, record_, archive_;
  std::unique_ptr<TmuxSession> tmux_;
};

}  // namespace testing_support
