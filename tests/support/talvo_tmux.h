#pragma once

// The real program in tmux, the one way the end-to-end tests start it. A scratch
// directory holds the work directory (the program's current directory), a
// settings directory on the program's PATH, an archiver directory with the shipped
// PKZIP.EXE and the records of a shell around the program: the terminal modes
// before and after it, its process id, its exit code and (when asked) its standard
// error, so that a test can check how it ended. HOME is the scratch directory and
// PATH holds nothing but the settings directory and the system's tools, so no
// TALVO.CFG of whoever runs the tests is found.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/build_dirs.h"
#include "support/scratch_dir.h"
#include "support/tmux_session.h"

namespace testing_support {

inline const std::vector<std::string> kToolPath = {"PATH=/usr/bin:/bin"};

// TALVO.CFG for whole jobs in the settings directory: paths relative to the work
// directory, so that they fit in 40 characters whatever TMPDIR is.
inline const char* const kJobSettings = "../settings\r\n../pk\r\nN\r\nN\r\n";

// `text` in single quotes for /bin/sh.
inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class TalvoInTmux : public ::testing::Test {
 public:
  struct Options {
    std::string term = "xterm-256color";                   // the pane's terminal type
    std::string locale = "C.UTF-8";                        // LC_ALL of the program
    std::string locale_path;                               // LOCPATH of the program, when not empty
    std::vector<std::pair<std::string, std::string>> env;  // more of the program's environment
    std::string working_dir;                               // the work directory when empty
    // TALVO.CFG written before the start (into settings_in, the settings directory
    // when empty); nothing is written when not given.
    std::optional<std::string> settings;
    std::string settings_in;
    std::vector<std::string> args;       // the program's arguments
    std::string wait_for = "Main Menu";  // shown once started; empty: no wait
    bool record_errors = false;          // standard error into the record "err", not the pane
    // The shell shows "ready" and starts the program only once a line (Enter) is
    // typed, so that the pane is read before a program that ends at once.
    bool ready_handshake = false;
    std::string then;          // shell commands after the program and its records
    bool without_bce = false;  // see TmuxSession::Options
    int width = 80;
    int height = 25;
  };

 protected:
  // The scratch directory is made in `parent`: kShortPathParent where its absolute
  // paths are typed into 40-character fields.
  explicit TalvoInTmux(const std::filesystem::path& parent = std::filesystem::temp_directory_path())
      : scratch_(parent),
        work_(scratch_.path() + "/work"),
        settings_(scratch_.path() + "/settings"),
        archiver_(scratch_.path() + "/pk"),
        record_(scratch_.path() + "/record") {
    for (const std::string& dir : {work_, settings_, archiver_, record_}) MakeDir(dir);
    std::filesystem::copy_file(ShippedPkzip(), archiver_ + "/PKZIP.EXE");
    WriteBytes(scratch_.path() + "/readme.txt", "inside\n");
  }

  // An archive in the work directory holding readme.txt.
  void MakeArchive(const std::string& name = "UPLOAD.ZIP") {
    archive_ = work_ + "/" + name;
    ASSERT_EQ(RunCommand({"zip", "-q", "-j", archive_, scratch_.path() + "/readme.txt"}, kToolPath).status, 0);
  }

  // A stand-in PKZIP.EXE: a shell script.
  void StandInArchiver(const std::string& dir, const std::string& script) {
    WriteBytes(dir + "/PKZIP.EXE", "#!/bin/sh\n" + script + "\n");
    ::chmod((dir + "/PKZIP.EXE").c_str(), 0755);
  }

  // The program's PATH: TALVO.CFG may be found in the settings directory; the
  // stand-in archivers find the system's tools. (tmux gives the pane the server's
  // PATH whatever the session environment says, so it is set on the command.)
  std::string SearchPath() const { return "/nowhere:" + settings_ + ":/usr/bin:/bin"; }

  // Starts the program in a fresh tmux session and waits for options.wait_for.
  void Start(const Options& options) {
    tmux_.reset();
    options_ = options;
    for (const char* name : {"before", "after", "pid", "rc", "err"}) std::remove((record_ + "/" + name).c_str());
    if (options.settings)
      WriteBytes((options.settings_in.empty() ? settings_ : options.settings_in) + "/TALVO.CFG", *options.settings);
    std::string program_env = "HOME=" + ShellQuoted(scratch_.path()) + " PATH=" + ShellQuoted(SearchPath()) +
                              " LC_ALL=" + ShellQuoted(options.locale);
    if (!options.locale_path.empty()) program_env += " LOCPATH=" + ShellQuoted(options.locale_path);
    for (const auto& [name, value] : options.env) program_env += " " + name + "=" + ShellQuoted(value);
    std::string program = ShellQuoted(TalvoProgram());
    for (const std::string& arg : options.args) program += " " + ShellQuoted(arg);
    TmuxSession::Options session;
    session.command = "stty -g > " + Record("before") + "; ";
    if (options.ready_handshake) session.command += "echo ready; read -r go; ";
    session.command += program_env + " sh -c 'echo $$ > \"$0\"; exec \"$@\"' " + Record("pid") + " " + program;
    if (options.record_errors) session.command += " 2> " + Record("err");
    session.command += "; echo $? > " + Record("rc") + "; stty -g > " + Record("after");
    if (!options.then.empty()) session.command += "; " + options.then;
    session.working_dir = options.working_dir.empty() ? work_ : options.working_dir;
    session.term = options.term;
    session.without_bce = options.without_bce;
    session.width = options.width;
    session.height = options.height;
    tmux_ = std::make_unique<TmuxSession>(session);
    ASSERT_TRUE(tmux_->started());
    if (!options.wait_for.empty()) {
      ASSERT_TRUE(tmux_->WaitForText(options.wait_for)) << Screen();
    }
  }
  void Start() { Start(defaults_); }

  // The options of a whole job: kJobSettings in the settings directory, standard
  // error recorded.
  static Options JobOptions() {
    Options options;
    options.settings = kJobSettings;
    options.record_errors = true;
    return options;
  }

  std::string Record(const std::string& name) const { return ShellQuoted(record_ + "/" + name); }
  std::string Recorded(const std::string& name) const { return ReadBytes(record_ + "/" + name); }
  pid_t TalvoPid() const { return std::stoi(Recorded("pid")); }

  // The pane's rows, one line each.
  // The screen, and once the pane has ended what its command recorded: enough to
  // tell a program that never started from one that drew something else.
  std::string Screen() const {
    std::string text;
    for (const std::string& row : tmux_->Capture()) text += row + "\n";
    if (tmux_->Dead()) {
      text += "pane ended with " + tmux_->Format("#{pane_dead_status}") + "; recorded:";
      for (const char* name : {"before", "pid", "rc", "err", "after"})
        text += std::string(" ") + name + "=[" + Recorded(name) + "]";
      text += "\n";
    }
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
  // the normal screen came back and, when nothing runs after the program, that the
  // shell ended normally.
  int ExitCodeWithTerminalRestored(int timeout_ms = 30000) {
    EXPECT_TRUE(tmux_->WaitFor([&] { return !Recorded("after").empty(); }, timeout_ms)) << Screen();
    EXPECT_EQ(Recorded("before"), Recorded("after")) << "stty -g before and after";
    EXPECT_EQ(tmux_->Format("#{alternate_on}"), "0");
    if (options_.then.empty()) {
      EXPECT_EQ(tmux_->WaitForExit(timeout_ms), 0) << "the shell ends normally";
    }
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
  Options defaults_;  // what Start() without options uses
  Options options_;   // of the last start
};

}  // namespace testing_support
