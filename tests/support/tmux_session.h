#pragma once

// Runs a program in a detached tmux session on a private server, for end-to-end
// tests on a real terminal emulator: send keys or raw bytes, read the screen back
// with its colours, wait for the program's exit code. Every wait polls the screen
// with a timeout; nothing sleeps a fixed time.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/child_process.h"

namespace testing_support {

// One cell of the captured screen: its character (UTF-8), colours as ANSI colour
// numbers (-1 for the terminal's default), bold and reverse video, and whether it
// was written in the line-drawing set (then text is the line it shows).
struct TmuxCell {
  std::string text = " ";
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool reverse = false;
  bool line_drawing = false;
};
using TmuxRow = std::vector<TmuxCell>;

struct CommandResult {
  int status = -1;
  std::string output;
};

// Runs argv directly (no shell) with exactly the given environment, standard input
// empty, collecting standard output; standard error goes to the test's own.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env);

// What a letter of the VT100 line-drawing set shows, as UTF-8.
std::string LineDrawingGlyph(char letter);

// Splits tmux's "capture-pane -e" output into rows of cells. The SGR state and the
// line-drawing set (between SO and SI, as tmux writes cells kept in that set) carry
// over from one row to the next, as tmux writes them.
std::vector<TmuxRow> ParseCapture(std::string_view text, int width);

// The characters of a captured row from col1 to col2 (counted from 1), as UTF-8.
std::string CellsText(const TmuxRow& row, int col1, int col2);

class TmuxSession {
 public:
  struct Options {
    std::string command;  // run by /bin/sh -c in the pane
    std::string working_dir = ".";
    std::vector<std::pair<std::string, std::string>> env;
    int width = 80;
    int height = 25;
    std::string term = "xterm-256color";
    // Give the pane a terminfo entry of the same name without "background colour
    // erase", so that cleared cells keep their colours in captures.
    bool without_bce = false;
  };

  explicit TmuxSession(const Options& options);

  ~TmuxSession();

  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }

  // Runs a tmux command on this server and returns its output.
  CommandResult Tmux(std::vector<std::string> args) const;

  // Keys by tmux's key names ("Down", "Enter", "C-c", "e", ...).
  void SendKeys(const std::vector<std::string>& keys) const;

  // Bytes exactly as given.
  void SendRaw(std::string_view bytes) const;

  // The screen as text rows (UTF-8), padded to the width.
  std::vector<std::string> Capture() const;

  // Row 1..height of Capture().
  std::string Row(int row) const;

  std::vector<TmuxRow> CaptureCells() const;

  // The characters of screen row `row` from col1 to col2 (all counted from 1).
  std::string Cells(int row, int col1, int col2) const;

  // A tmux format of the pane, e.g. "#{alternate_on}" or "#{cursor_x}".
  std::string Format(const std::string& format) const;

  bool WaitFor(const std::function<bool()>& condition, int timeout_ms = kWaitMs) const;

  // Gives up at once when the pane has ended without showing the text: a dead
  // pane's screen no longer changes.
  bool WaitForText(std::string_view text, int timeout_ms = kWaitMs) const;

  bool Dead() const;

  // The exit status of the pane's command once it has ended.
  std::optional<int> ExitCode() const;

  std::optional<int> WaitForExit(int timeout_ms = kWaitMs) const;

  void Resize(int width, int height);

  void Kill();

  int Width() const { return options_.width; }
  int Height() const { return options_.height; }

 private:
  std::string Target() const { return "talvo-test"; }

  std::string MakeTerminfoWithoutBce();

  Options options_;
  std::string socket_;
  std::vector<std::string> env_;
  std::string terminfo_dir_;
  bool started_ = false;
};

}  // namespace testing_support
