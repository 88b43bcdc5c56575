// Measures the program's main menu on a pseudo-terminal next to `dialog --menu`
// with five items, both run the same way in the same run:
//
// - Each program starts on a fresh pseudo-terminal of 80 x 25 with
//   TERM=xterm-256color and LC_ALL=C.UTF-8; this program plays the terminal and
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
//   ("e" for the program, Enter for dialog).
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

std::vector<std::string> Environment() {
  std::vector<std::string> env = {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "HOME=/nonexistent"};
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  return env;
}

std::string DownKey(const std::string& output) {
  std::size_t on = output.rfind("\033[?1h");
  std::size_t off = output.rfind("\033[?1l");
  bool application = on != std::string::npos && (off == std::string::npos || off < on);
  return application ? "\033OB" : "\033[B";
}

bool MeasureOnce(const Subject& subject, Figures& figures) {
  bench::PtyProgram program(subject.argv, Environment(), 80, 25);
  if (!program.ReadUntilQuiet("onfigure Program", kQuietMs, kTimeoutMs)) return false;
  figures.first_frame_ms =
      std::chrono::duration<double, std::milli>(program.last_byte() - program.started()).count();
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
  return {median(&Figures::first_frame_ms), median(&Figures::first_frame_bytes),
          median(&Figures::bytes_per_down), median(&Figures::max_bytes_per_down),
          median(&Figures::peak_rss_kib)};
}

}  // namespace

int main(int argc, char** argv) {
  std::string talvo = argc > 1 ? argv[1] : TALVO_BINARY_DIR "/bin/talvo";
  const Subject subjects[2] = {
      {"talvo", {talvo}, "e"},
      {"dialog --menu", {"/usr/bin/dialog", "--menu", "Main Menu", "12", "40", "5", "1", "Start Program", "2",
                         "Instructions", "3", "Exit Program", "4", "-", "5", "Configure Program"},
       "\r"},
  };
  std::vector<Figures> runs[2];
  for (int run = 0; run < kRuns; ++run) {
    for (int s = 0; s < 2; ++s) {
      Figures figures;
      if (!MeasureOnce(subjects[s], figures)) {
        std::fprintf(stderr, "%s: no complete frame or no end within %d ms\n", subjects[s].name.c_str(), kTimeoutMs);
        return 1;
      }
      runs[s].push_back(figures);
    }
  }
  Figures t = MedianOf(runs[0]), d = MedianOf(runs[1]);
  std::printf("Medians of %d runs each, 80 x 25, TERM=xterm-256color\n\n", kRuns);
  std::printf("| figure | talvo | dialog --menu | target | met |\n");
  std::printf("|---|---:|---:|---|---|\n");
  std::printf("| first complete frame (ms) | %.1f | %.1f | no slower than dialog | %s |\n", t.first_frame_ms,
              d.first_frame_ms, t.first_frame_ms <= d.first_frame_ms ? "yes" : "no");
  std::printf("| bytes of the first frame | %.0f | %.0f | | |\n", t.first_frame_bytes, d.first_frame_bytes);
  std::printf("| bytes per menu Down (mean of %d) | %.0f | %.0f | at most 160 | %s |\n", kDowns, t.bytes_per_down,
              d.bytes_per_down, t.max_bytes_per_down <= 160 ? "yes" : "no");
  std::printf("| bytes per menu Down (largest) | %.0f | %.0f | | |\n", t.max_bytes_per_down, d.max_bytes_per_down);
  std::printf("| peak resident memory (KiB) | %.0f | %.0f | below dialog | %s |\n", t.peak_rss_kib, d.peak_rss_kib,
              t.peak_rss_kib < d.peak_rss_kib ? "yes" : "no");
  return 0;
}
