#include "support/tmux_session.h"

namespace testing_support {

CommandResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  ChildOptions options;
  options.env = env;
  options.errors = ChildOptions::Errors::kInherited;
  ChildResult result = RunChild(argv, options);
  return {result.exit_code, result.output};
}

std::string LineDrawingGlyph(char letter) {
  switch (letter) {
    case 'j': return "\u2518";
    case 'k': return "\u2510";
    case 'l': return "\u250c";
    case 'm': return "\u2514";
    case 'n': return "\u253c";
    case 'q': return "\u2500";
    case 't': return "\u251c";
    case 'u': return "\u2524";
    case 'v': return "\u2534";
    case 'w': return "\u252c";
    case 'x': return "\u2502";
    case 'a': return "\u2592";
    case 'h': return "\u2591";
    case '0': return "\u2588";
    case '`': return "\u25c6";
    case 'f': return "\u00b0";
    case 'g': return "\u00b1";
    case '~': return "\u00b7";
    default: return std::string(1, letter);
  }
}

std::vector<TmuxRow> ParseCapture(std::string_view text, int width) {
  std::vector<TmuxRow> rows(1);
  TmuxCell pen;
  bool shifted = false;  // after SO, before SI
  std::size_t i = 0;
  auto apply = [&pen](const std::vector<int>& p) {
    for (std::size_t k = 0; k < p.size(); ++k) {
      int v = p[k];
      if (v == 0) pen = TmuxCell{};
      else if (v == 1) pen.bold = true;
      else if (v == 22) pen.bold = false;
      else if (v == 7) pen.reverse = true;
      else if (v == 27) pen.reverse = false;
      else if (v >= 30 && v <= 37) pen.fg = v - 30;
      else if (v == 39) pen.fg = -1;
      else if (v >= 40 && v <= 47) pen.bg = v - 40;
      else if (v == 49) pen.bg = -1;
      else if (v >= 90 && v <= 97) pen.fg = v - 90 + 8;
      else if (v >= 100 && v <= 107) pen.bg = v - 100 + 8;
      else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
        (v == 38 ? pen.fg : pen.bg) = p[k + 2];
        k += 2;
      }
    }
  };
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == '\016' || c == '\017') {
      shifted = c == '\016';
      ++i;
    } else if (c == '\033' && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
      if (end == std::string_view::npos) break;
      if (text[end] == 'm') {
        std::vector<int> params{0};
        for (char d : text.substr(i + 2, end - i - 2)) {
          if (d == ';') params.push_back(0);
          else if (d >= '0' && d <= '9') params.back() = params.back() * 10 + (d - '0');
        }
        apply(params);
      }
      i = end + 1;
    } else if (c == '\033') {
      i += 2;  // charset selections and the like
    } else {
      std::size_t length = 1;
      auto lead = static_cast<unsigned char>(c);
      if (lead >= 0xF0) length = 4;
      else if (lead >= 0xE0) length = 3;
      else if (lead >= 0xC0) length = 2;
      TmuxCell cell = pen;
      cell.line_drawing = shifted;
      cell.text = shifted && length == 1 ? LineDrawingGlyph(c) : std::string(text.substr(i, length));
      rows.back().push_back(cell);
      i += length;
    }
  }
  if (!rows.empty() && rows.back().empty()) rows.pop_back();
  for (TmuxRow& row : rows) row.resize(static_cast<std::size_t>(width));
  return rows;
}

std::string CellsText(const TmuxRow& row, int col1, int col2) {
  std::string text;
  for (int col = col1; col <= col2; ++col) text += row.at(static_cast<std::size_t>(col - 1)).text;
  return text;
}

TmuxSession::TmuxSession(const Options& options) : options_(options) {
  static int counter = 0;
  socket_ = "talvo-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TMUX=", 5) != 0 && std::strncmp(*e, "LC_ALL=", 7) != 0) env_.push_back(*e);
  env_.push_back("LC_ALL=C.UTF-8");
  std::vector<std::string> args = {
      "tmux", "-u", "-L", socket_, "-f", "/dev/null", "start-server", ";", "set-option", "-g", "default-terminal",
      options.term, ";", "set-option", "-g", "remain-on-exit", "on", ";",
      // The pane's command goes to this shell, not to the user's
      // login shell, which for a system user such as nobody is
      // nologin.
      "set-option", "-g", "default-shell", "/bin/sh", ";", "set-option", "-g", "escape-time", "0", ";", "new-session",
      "-d", "-s", "talvo-test", "-x", std::to_string(options.width), "-y", std::to_string(options.height), "-c",
      options.working_dir};
  std::vector<std::pair<std::string, std::string>> pane_env = options.env;
  pane_env.emplace_back("LC_ALL", "C.UTF-8");
  if (options.without_bce) pane_env.emplace_back("TERMINFO", MakeTerminfoWithoutBce());
  for (const auto& [name, value] : pane_env) {
    args.push_back("-e");
    args.push_back(name + "=" + value);
  }
  args.push_back(options.command);
  started_ = RunCommand(args, env_).status == 0;
}

TmuxSession::~TmuxSession() {
  Kill();
  if (!terminfo_dir_.empty()) std::filesystem::remove_all(terminfo_dir_);
}

CommandResult TmuxSession::Tmux(std::vector<std::string> args) const {
  args.insert(args.begin(), {"tmux", "-u", "-L", socket_});
  return RunCommand(args, env_);
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) const {
  std::vector<std::string> args = {"send-keys", "-t", Target()};
  args.insert(args.end(), keys.begin(), keys.end());
  Tmux(args);
}

void TmuxSession::SendRaw(std::string_view bytes) const {
  std::vector<std::string> args = {"send-keys", "-t", Target(), "-H"};
  char hex[3];
  for (char c : bytes) {
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
    args.push_back(hex);
  }
  Tmux(args);
}

std::vector<std::string> TmuxSession::Capture() const {
  std::vector<std::string> rows;
  for (const TmuxRow& row : CaptureCells()) {
    std::string text;
    for (const TmuxCell& cell : row) text += cell.text;
    rows.push_back(text);
  }
  return rows;
}

std::string TmuxSession::Row(int row) const {
  std::vector<std::string> rows = Capture();
  return row >= 1 && row <= static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row - 1)] : std::string();
}

std::vector<TmuxRow> TmuxSession::CaptureCells() const {
  CommandResult result = Tmux({"capture-pane", "-p", "-e", "-N", "-t", Target()});
  std::vector<TmuxRow> rows = ParseCapture(result.output, Width());
  rows.resize(static_cast<std::size_t>(Height()), TmuxRow(static_cast<std::size_t>(Width())));
  return rows;
}

std::string TmuxSession::Cells(int row, int col1, int col2) const {
  return CellsText(CaptureCells().at(static_cast<std::size_t>(row - 1)), col1, col2);
}

std::string TmuxSession::Format(const std::string& format) const {
  std::string out = Tmux({"display-message", "-p", "-t", Target(), format}).output;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

bool TmuxSession::WaitFor(const std::function<bool()>& condition, int timeout_ms) const {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxSession::WaitForText(std::string_view text, int timeout_ms) const {
  bool shown = false;
  WaitFor(
      [&] {
        bool dead = Dead();  // asked first, so that the capture below is the last screen
        for (const std::string& row : Capture())
          if (row.find(text) != std::string::npos) return shown = true;
        return dead;
      },
      timeout_ms);
  return shown;
}

bool TmuxSession::Dead() const { return Format("#{pane_dead}") == "1"; }

std::optional<int> TmuxSession::ExitCode() const {
  std::string out = Format("#{pane_dead} #{pane_dead_status}");
  if (out.rfind("1 ", 0) != 0) return std::nullopt;
  return std::atoi(out.c_str() + 2);
}

std::optional<int> TmuxSession::WaitForExit(int timeout_ms) const {
  std::optional<int> code;
  WaitFor([&] { return (code = ExitCode()).has_value(); }, timeout_ms);
  return code;
}

void TmuxSession::Resize(int width, int height) {
  options_.width = width;
  options_.height = height;
  Tmux({"resize-window", "-t", Target(), "-x", std::to_string(width), "-y", std::to_string(height)});
}

void TmuxSession::Kill() {
  if (!started_) return;
  Tmux({"kill-server"});
  started_ = false;
}

std::string TmuxSession::MakeTerminfoWithoutBce() {
  char pattern[] = "/tmp/talvo-terminfo-XXXXXX";
  if (!mkdtemp(pattern)) return {};
  terminfo_dir_ = pattern;
  std::string source = RunCommand({"infocmp", "-x", options_.term}, env_).output;
  std::string edited;
  std::istringstream lines(source);
  for (std::string line; std::getline(lines, line);) {
    std::string::size_type at;
    while ((at = line.find(" bce,")) != std::string::npos || (at = line.find("\tbce,")) != std::string::npos)
      line.erase(at + 1, 4);
    edited += line + "\n";
  }
  std::string source_file = terminfo_dir_ + "/entry.src";
  std::ofstream(source_file) << edited;
  RunCommand({"tic", "-x", "-o", terminfo_dir_, source_file}, env_);
  return terminfo_dir_;
}

}  // namespace testing_support
