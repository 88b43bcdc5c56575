// The archive chooser next to Midnight Commander on the same large directory, both
// on a fresh pseudo-terminal of 80 x 25 (TERM=xterm-256color, LC_ALL=C.UTF-8), run
// alternately in the same run:
//
// - The directory holds n entries: 1% subdirectories, the rest archives with
//   scattered names ("*.zip" and "*.ZIP"), so that the listing has to be sorted.
// - talvo: this program started again as "--chooser DIR" runs the program's own
//   ArchiveChooser in DIR on the terminal backend, with the ticker left out (the
//   clock's waits skipped, frames shown only when a key is awaited).
// - mc: "mc -u DIR EMPTY" with a fresh HOME (the second panel on an empty
//   directory, so that mc reads the big one once).
// - First complete frame: from just before fork to the last byte before 50 ms of
//   quiet, once the output holds the list's first entry as the list shows it
//   (talvo lists from Z to A, mc from A to Z with the subdirectories first). A name in the list,
//   not in a title, so that no length of the directory's path can cut it.
// - Down, and the jump to the last entry (talvo: Ctrl+PgDn; mc: End): from the
//   key to the last byte before 30 ms of quiet; medians over kKeys presses.
// - Peak resident memory: the process's high-water mark of resident memory at its
//   end (VmHWM), as wait4's ru_maxrss gives it once the program has ended; the
//   figure /usr/bin/time -v reports as "Maximum resident set size". One more run
//   of each program under /usr/bin/time -v checks that the two agree.
//
// Usage: chooser_vs_mc [n ...]   (default 10000 100000)

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/screens/archive_chooser.h"
#include "terminal/pty_program.h"
#include "ui/terminal/terminal_backend.h"
#include "ui/toolkit.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 5;
constexpr int kKeys = 15;
constexpr int kFrameQuietMs = 50;
constexpr int kKeyQuietMs = 30;
constexpr int kTimeoutMs = 60000;

// ---- the chooser side: runs in the child on the pseudo-terminal ----------------

// The terminal backend without the ticker: the clock's waits are skipped, and a
// frame is shown only when input is awaited, so the ticker's steps never reach
// the terminal.
class NoTicker : public ui::Backend {
 public:
  explicit NoTicker(ui::Backend& inner) : inner_(inner) {}
  void Present(const ui::CellScreen& s, const ui::CursorState& c) override {
    screen_ = s;
    cursor_ = c;
  }
  std::optional<ui::Event> WaitEvent(int timeout_ms) override {
    inner_.Present(screen_, cursor_);
    return inner_.WaitEvent(timeout_ms);
  }
  std::uint64_t NowMs() override { return inner_.NowMs(); }
  void Sleep(int) override {}
  void Play(const ui::SoundEvent& sound) override { inner_.Play(sound); }
  void Suspend() override { inner_.Suspend(); }
  void Resume() override { inner_.Resume(); }
  void Shutdown() override { inner_.Shutdown(); }

 private:
  ui::Backend& inner_;
  ui::CellScreen screen_;
  ui::CursorState cursor_;
};

int RunChooser(const char* dir) {
  if (chdir(dir) != 0) return 2;
  ui::TerminalBackend::InstallSignalHandlers();
  std::string error;
  std::unique_ptr<ui::TerminalBackend> terminal = ui::TerminalBackend::Open(error);
  if (!terminal) return 3;
  NoTicker backend(*terminal);
  ui::SetBackend(&backend);
  os::SystemDirectories directories;
  talvo::ArchiveChooser(directories);
  terminal->Shutdown();
  ui::SetBackend(nullptr);
  return 0;
}

// ---- the measuring side --------------------------------------------------------

std::string SubdirName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "SUB%05d", i);
  return name;
}

// n entries: n / 100 subdirectories, the rest empty archives with scattered names.
// Gives what talvo's list shows in its first cell: the list runs from Z to A, byte
// by byte, and a cell of 15 shows a longer name as its first 14 characters and
// the cut mark.
std::string MakeTree(const std::string& dir, int n) {
  fs::create_directories(dir);
  int dirs = n / 100;
  std::string first;
  for (int i = 0; i < dirs; ++i) {
    fs::create_directory(dir + "/" + SubdirName(i));
    first = std::max(first, SubdirName(i));
  }
  std::uint32_t x = 12345;
  for (int i = dirs; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    char name[32];
    std::snprintf(name, sizeof name, "ar%08x-%06d.%s", x, i, i % 3 ? "zip" : "ZIP");
    int fd = open((dir + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
    first = std::max(first, std::string(name));
  }
  return first.size() <= 15 ? first : first.substr(0, 14);
}

struct Figures {
  double first_frame_ms = 0;
  double down_ms = 0;
  double last_ms = 0;
  double peak_rss_kib = 0;
};

struct Subject {
  std::string name;
  std::vector<std::string> argv;
  std::vector<std::string> env;
  std::string marker;
  std::string exit_keys;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double MsBetween(bench::Clock::time_point a, bench::Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

bool ApplicationCursorKeys(const std::string& output) {
  std::size_t on = output.rfind("\033[?1h");
  std::size_t off = output.rfind("\033[?1l");
  return on != std::string::npos && (off == std::string::npos || off < on);
}

// Median time from a key to the end of the program's answer to it.
double KeyCost(bench::PtyProgram& program, const std::string& key, const std::string& undo) {
  std::vector<double> times;
  for (int i = 0; i < kKeys; ++i) {
    program.Type(key);
    bench::Clock::time_point typed = program.last_byte();
    program.ReadUntilQuiet("", kKeyQuietMs, kTimeoutMs);
    times.push_back(MsBetween(typed, program.last_byte()));
    if (!undo.empty()) {
      program.Type(undo);
      program.ReadUntilQuiet("", kKeyQuietMs, kTimeoutMs);
    }
  }
  return Median(times);
}

bool MeasureOnce(const Subject& subject, bool is_mc, Figures& figures) {
  bench::PtyProgram program(subject.argv, subject.env, 80, 25);
  if (!program.ReadUntilQuiet(subject.marker, kFrameQuietMs, kTimeoutMs)) return false;
  figures.first_frame_ms = MsBetween(program.started(), program.last_byte());
  bool app = ApplicationCursorKeys(program.output());
  std::string down = app ? "\033OB" : "\033[B";
  std::string home = app ? "\033OH" : "\033[H";
  std::string end = app ? "\033OF" : "\033[F";
  figures.down_ms = KeyCost(program, down, "");
  figures.last_ms = is_mc ? KeyCost(program, end, home) : KeyCost(program, "\033[6;5~", "\033[5;5~");
  program.Type(subject.exit_keys);
  std::optional<rusage> usage = program.WaitForEnd(kTimeoutMs);
  if (!usage) return false;
  figures.peak_rss_kib = static_cast<double>(usage->ru_maxrss);
  return true;
}

Figures MedianOf(const std::vector<Figures>& runs) {
  auto median = [&](double Figures::*field) {
    std::vector<double> values;
    for (const Figures& f : runs) values.push_back(f.*field);
    return Median(values);
  };
  return {median(&Figures::first_frame_ms), median(&Figures::down_ms), median(&Figures::last_ms),
          median(&Figures::peak_rss_kib)};
}

std::vector<std::string> BaseEnvironment(const std::string& home) {
  std::vector<std::string> env = {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "HOME=" + home, "TZ=UTC"};
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  return env;
}

// Peak memory of one run under /usr/bin/time -v: this program's figure (wait4 on
// time, whose own memory is far smaller) and the one time reports.
struct MemoryCheck {
  double ours_kib = 0;
  double time_kib = 0;
};

struct Row {
  int n;
  Figures talvo, mc;
  std::optional<MemoryCheck> talvo_check, mc_check;
};

constexpr const char* kTime = "/usr/bin/time";

double MaximumResidentSetKib(const std::string& time_report) {
  std::ifstream in(time_report);
  const std::string label = "Maximum resident set size (kbytes): ";
  for (std::string line; std::getline(in, line);) {
    std::size_t at = line.find(label);
    if (at != std::string::npos) return std::atof(line.c_str() + at + label.size());
  }
  return 0;
}

std::optional<MemoryCheck> CheckMemory(const Subject& subject, bool is_mc, const std::string& scratch) {
  if (access(kTime, X_OK) != 0) return std::nullopt;
  const std::string report = scratch + "/time-v.txt";
  Subject timed = subject;
  timed.argv.insert(timed.argv.begin(), {kTime, "-v", "-o", report});
  Figures figures;
  if (!MeasureOnce(timed, is_mc, figures)) return std::nullopt;
  MemoryCheck check{figures.peak_rss_kib, MaximumResidentSetKib(report)};
  fs::remove(report);
  return check;
}

bool Measure(const std::string& self, const std::string& scratch, int n, Row& row) {
  std::string dir = scratch + "/n" + std::to_string(n);
  std::string empty = scratch + "/empty";
  fs::create_directories(empty);
  const std::string first_cell = MakeTree(dir, n);
  // Both programs with a fresh HOME of the given name.
  auto subjects = [&](const std::string& home_name) {
    const std::string home = scratch + "/home-" + std::to_string(n) + "-" + home_name;
    fs::create_directories(home);
    return std::vector<Subject>{
        {"talvo", {self, "--chooser", dir}, BaseEnvironment(home), first_cell, "\033"},
        {"mc", {"/usr/bin/mc", "-u", dir, empty}, BaseEnvironment(home), SubdirName(0), "\033[21~"},
    };
  };
  std::vector<Figures> runs[2];
  for (int run = 0; run < kRuns; ++run) {
    const std::vector<Subject> both = subjects(std::to_string(run));
    for (std::size_t s = 0; s < 2; ++s) {
      Figures figures;
      if (!MeasureOnce(both[s], s == 1, figures)) {
        std::fprintf(stderr, "%s, n = %d: no complete frame or no end within %d ms\n", both[s].name.c_str(), n,
                     kTimeoutMs);
        return false;
      }
      runs[s].push_back(figures);
    }
  }
  row = {n, MedianOf(runs[0]), MedianOf(runs[1]), {}, {}};
  const std::vector<Subject> timed = subjects("time");
  row.talvo_check = CheckMemory(timed[0], false, scratch);
  row.mc_check = CheckMemory(timed[1], true, scratch);
  fs::remove_all(dir);
  return true;
}

void Report(const std::vector<Row>& rows) {
  std::printf("Medians of %d runs each (keys: medians of %d presses), 80 x 25, TERM=xterm-256color\n\n", kRuns, kKeys);
  std::printf("| entries | figure | talvo | mc | ratio mc/talvo |\n|---:|---|---:|---:|---:|\n");
  for (const Row& r : rows) {
    auto line = [&](const char* figure, double t, double m) {
      std::printf("| %d | %s | %.2f | %.2f | %.1f |\n", r.n, figure, t, m, t > 0 ? m / t : 0.0);
    };
    line("first complete frame (ms)", r.talvo.first_frame_ms, r.mc.first_frame_ms);
    line("Down (ms)", r.talvo.down_ms, r.mc.down_ms);
    line("last entry: Ctrl+PgDn / mc End (ms)", r.talvo.last_ms, r.mc.last_ms);
    line("peak resident memory (KiB)", r.talvo.peak_rss_kib, r.mc.peak_rss_kib);
  }
  std::printf("\nPeak memory of one more run each under %s -v (KiB):\n\n", kTime);
  std::printf("| entries | program | this program | /usr/bin/time -v | difference |\n|---:|---|---:|---:|---:|\n");
  for (const Row& r : rows) {
    auto line = [&](const char* name, const std::optional<MemoryCheck>& check) {
      if (!check) {
        std::printf("| %d | %s | | | not run |\n", r.n, name);
        return;
      }
      double difference = check->time_kib > 0 ? 100.0 * (check->ours_kib - check->time_kib) / check->time_kib : 0;
      std::printf("| %d | %s | %.0f | %.0f | %+.1f %% |\n", r.n, name, check->ours_kib, check->time_kib, difference);
    };
    line("talvo", r.talvo_check);
    line("mc", r.mc_check);
  }
  if (rows.size() < 2) return;
  const Row& a = rows.front();
  const Row& b = rows.back();
  double ratio_n = static_cast<double>(b.n) / a.n;
  double nlogn = ratio_n * std::log(static_cast<double>(b.n)) / std::log(static_cast<double>(a.n));
  std::printf("\nGrowth from %d to %d entries (n log n allows %.1f):\n\n", a.n, b.n, nlogn);
  std::printf("| figure | talvo | mc |\n|---|---:|---:|\n");
  auto growth = [&](const char* figure, double Figures::*field) {
    std::printf("| %s | %.2f | %.2f |\n", figure, b.talvo.*field / a.talvo.*field, b.mc.*field / a.mc.*field);
  };
  growth("first complete frame", &Figures::first_frame_ms);
  growth("Down", &Figures::down_ms);
  growth("last entry", &Figures::last_ms);
  growth("peak resident memory", &Figures::peak_rss_kib);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--chooser") return RunChooser(argv[2]);
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000};
  std::string self = fs::canonical("/proc/self/exe").string();
  std::string pattern = fs::temp_directory_path() / "talvo-bench-XXXXXX";
  std::string scratch = mkdtemp(pattern.data());
  std::vector<Row> rows;
  bool ok = true;
  for (int n : sizes) {
    Row row;
    if (!(ok = Measure(self, scratch, n, row))) break;
    rows.push_back(row);
  }
  fs::remove_all(scratch);
  if (!ok) return 1;
  Report(rows);
  return 0;
}
