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
std::string ShellQuoted(const std::string& text);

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
  explicit TalvoInTmux(const std::filesystem::path& parent = std::filesystem::temp_directory_path());

  // An archive in the work directory holding readme.txt.
  void MakeArchive(const std::string& name = "UPLOAD.ZIP");

  // A stand-in PKZIP.EXE: a shell script.
  void StandInArchiver(const std::string& dir, const std::string& script);

  // The program's PATH: TALVO.CFG may be found in the settings directory; the
  // stand-in archivers find the system's tools. (tmux gives the pane the server's
  // PATH whatever the session environment says, so it is set on the command.)
  std::string SearchPath() const { return "/nowhere:" + settings_ + ":/usr/bin:/bin"; }

  // Starts the program in a fresh tmux session and waits for options.wait_for.
  void Start(const Options& options);
  void Start() { Start(defaults_); }

  // The options of a whole job: kJobSettings in the settings directory, standard
  // error recorded.
  static Options JobOptions();

  std::string Record(const std::string& name) const { return ShellQuoted(record_ + "/" + name); }
  std::string Recorded(const std::string& name) const { return ReadBytes(record_ + "/" + name); }
  pid_t TalvoPid() const { return std::stoi(Recorded("pid")); }

  // The pane's rows, one line each.
  // The screen, and once the pane has ended what its command recorded: enough to
  // tell a program that never started from one that drew something else.
  std::string Screen() const;

  // Start Program, then Enter on the only archive: the editor is up.
  void OpenEditor();

  // Replaces line 1 by `text`, finishes, ticks the given options and processes.
  void ComposeAndProcess(const std::string& text, const std::vector<std::string>& options = {});

  void WaitForMainMenu();

  // Waits for the shell to record the exit code; checks that the terminal modes and
  // the normal screen came back and, when nothing runs after the program, that the
  // shell ended normally.
  int ExitCodeWithTerminalRestored(int timeout_ms = 30000);

  // Exit Program from the main menu.
  void Quit();

  std::string Unzip(const std::vector<std::string>& args) const;

  ScratchDir scratch_;
  std::string work_, settings_, archiver_, record_, archive_;
  std::unique_ptr<TmuxSession> tmux_;
  Options defaults_;  // what Start() without options uses
  Options options_;   // of the last start
};

}  // namespace testing_support
