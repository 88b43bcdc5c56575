// Measures the program's main menu on a pseudo-terminal next to `dialog --menu`
// and `whiptail --menu` with five items, all run the same way in the same run, on
// each terminal type of kTerms:
//
// - Each program starts on a fresh pseudo-terminal of 80 x 25 with TERM set to
//   the terminal type and LC_ALL=C.UTF-8; this program plays the terminal and
//   reads everything they write.
// - The first frame is complete when the output holds the text of the last menu
//   item ("onfigure Program": the hot letter before it has its own colour) and
//   then nothing more arrives for 50 ms. Its time runs from just before fork to
//   the arrival of the last byte before that quiet period; its bytes are all
//   bytes up to then.
// - Bytes per menu Down: the Down key is typed (ESC [ B, or ESC O B once the
//   program has switched the terminal to application cursor keys, as xterm
//   would), and bytes are counted until 50 ms pass without output.
// - Peak resident memory: ru_maxrss from wait4 after the program has ended
//   ("e" for the program, Enter for dialog and whiptail).
//
// Each program runs kRuns times, alternately; medians are reported.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "terminal/pty_program.h"

namespace {

constexpr int kRuns = 15;
constexpr int kDowns = 3;
constexpr int kQuietMs = 50;
constexpr int kTimeoutMs = 10000;
const char* const kTerms[] = {"xterm-256color", "tmux-256color"};
// The target for bytes per Down: what a minimal ncursesw menu sends for one step
// on xterm-256color, as measured earlier on this machine (not measured here).
constexpr double kMinimalMenuDown = 118;
// The goals for the start: the first frame in at most this share of dialog's time,
// and a peak resident memory below dialog's.
constexpr double kFirstFrameShare = 0.8;

struct Subject {
  std::string name;
  std::vector<std::string> argv;
  std::string exit_keys;
};

struct Figures {
  double first_frame_ms = 0;
  double first_frame_bytes = 0;
  double bytes_per_down = 0;
  double max_bytes_per_down = 0;
  double peak_rss_kib = 0;
};

std::vector<std::string> Environment(const std::string& term) {
  std::vector<std::string> env = {"TERM=" + term, "LC_ALL=C.UTF-8", "HOME=/nonexistent"};
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  return env;
}

std::string DownKey(const std::string& output) {
  std::size_t on = output.rfind("\033[?1h");
  std::size_t off = output.rfind("\033[?1l");
  bool application = on != std::string::npos && (off == std::string::npos || off < on);
  return application ? "\033OB" : "\033[B";
}

bool MeasureOnce(const Subject& subject, const std::string& term, Figures& figures) {
  bench::PtyProgram program(subject.argv, Environment(term), 80, 25);
  if (!program.ReadUntilQuiet("onfigure Program", kQuietMs, kTimeoutMs)) return false;
  figures.first_frame_ms = std::chrono::duration<double, std::milli>(program.last_byte() - program.started()).count();
  figures.first_frame_bytes = static_cast<double>(program.output().size());
  double total = 0;
  for (int i = 0; i < kDowns; ++i) {
    std::size_t before = program.output().size();
    program.Type(DownKey(program.output()));
    program.ReadUntilQuiet("", kQuietMs, kTimeoutMs);
    double bytes = static_cast<double>(program.output().size() - before);
    total += bytes;
    figures.max_bytes_per_down = std::max(figures.max_bytes_per_down, bytes);
  }
  figures.bytes_per_down = total / kDowns;
  program.Type(subject.exit_keys);
  std::optional<rusage> usage = program.WaitForEnd(kTimeoutMs);
  if (!usage) return false;
  figures.peak_rss_kib = static_cast<double>(usage->ru_maxrss);
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Figures MedianOf(const std::vector<Figures>& runs) {
  auto median = [&](double Figures::*field) {
    std::vector<double> values;
    for (const Figures& f : runs) values.push_back(f.*field);
    return Median(values);
  };
  return {median(&Figures::first_frame_ms), median(&Figures::first_frame_bytes), median(&Figures::bytes_per_down),
          median(&Figures::max_bytes_per_down), median(&Figures::peak_rss_kib)};
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

}  // namespace

int main(int argc, char** argv) {
  std::string talvo = argc > 1 ? argv[1] : TALVO_BINARY_DIR "/bin/talvo";
  const std::vector<std::string> items = {"1", "Start Program",    "2", "Instructions", "3", "Exit Program", "4", "-",
                                          "5", "Configure Program"};
  auto menu = [&](const char* program) {
    std::vector<std::string> args = {program, "--menu", "Main Menu", "12", "40", "5"};
    args.insert(args.end(), items.begin(), items.end());
    return args;
  };
  const Subject subjects[3] = {
      {"talvo", {talvo}, "e"},
      {"dialog --menu", menu("/usr/bin/dialog"), "\r"},
      {"whiptail --menu", menu("/usr/bin/whiptail"), "\r"},
  };
  constexpr int kSubjects = 3;
  std::printf("Medians of %d runs each, 80 x 25, LC_ALL=C.UTF-8\n", kRuns);
  for (const char* term : kTerms) {
    std::vector<Figures> runs[kSubjects];
    for (int run = 0; run < kRuns; ++run) {
      for (int s = 0; s < kSubjects; ++s) {
        Figures figures;
        if (!MeasureOnce(subjects[s], term, figures)) {
          std::fprintf(stderr, "%s on %s: no complete frame or no end within %d ms\n", subjects[s].name.c_str(), term,
                       kTimeoutMs);
          return 1;
        }
        runs[s].push_back(figures);
      }
    }
    Figures t = MedianOf(runs[0]), d = MedianOf(runs[1]), w = MedianOf(runs[2]);
    double time_ratio = Ratio(t.first_frame_ms, d.first_frame_ms);
    double memory_ratio = Ratio(t.peak_rss_kib, d.peak_rss_kib);
    auto met = [](bool ok) { return ok ? "yes" : "no"; };
    std::printf("\nTERM=%s\n\n", term);
    std::printf("| figure | talvo | dialog --menu | whiptail --menu | target | met |\n");
    std::printf("|---|---:|---:|---:|---|---|\n");
    std::printf("| first complete frame (ms) | %.1f | %.1f | %.1f | at most %.1f of dialog's (%.2f) | %s |\n",
                t.first_frame_ms, d.first_frame_ms, w.first_frame_ms, kFirstFrameShare, time_ratio,
                met(time_ratio <= kFirstFrameShare));
    std::printf("| bytes of the first frame | %.0f | %.0f | %.0f | at most dialog's | %s |\n", t.first_frame_bytes,
                d.first_frame_bytes, w.first_frame_bytes, met(t.first_frame_bytes <= d.first_frame_bytes));
    std::printf("| bytes per menu Down (mean of %d) | %.0f | %.0f | %.0f | at most %.0f | %s |\n", kDowns,
                t.bytes_per_down, d.bytes_per_down, w.bytes_per_down, kMinimalMenuDown,
                met(t.max_bytes_per_down <= kMinimalMenuDown));
    std::printf("| bytes per menu Down (largest) | %.0f | %.0f | %.0f | | |\n", t.max_bytes_per_down,
                d.max_bytes_per_down, w.max_bytes_per_down);
    std::printf("| peak resident memory (KiB) | %.0f | %.0f | %.0f | below dialog's (%.2f) | %s |\n", t.peak_rss_kib,
                d.peak_rss_kib, w.peak_rss_kib, memory_ratio, met(memory_ratio < 1.0));
  }
  return 0;
}
