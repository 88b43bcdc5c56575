// screen_svg TITLE < capture > picture.svg
//
// Reads a screen as `tmux capture-pane -p -e -N` writes it (80 x 25) and writes it as
// an SVG picture (see screen_svg.h). scripts/screenshots uses it for README.md.

#include <cstdio>
#include <string>

#include "screen_svg.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: screen_svg TITLE < capture > picture.svg\n", stderr);
    return 64;
  }
  // Read with stdio: g++ 12 at -O3 warns of a null dereference inside libstdc++'s
  // streambuf for a string built from std::cin's iterators.
  std::string capture;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) capture.append(buffer, got);
  if (std::ferror(stdin)) {
    std::fputs("screen_svg: cannot read the capture\n", stderr);
    return 1;
  }
  std::vector<testing_support::TmuxRow> rows = testing_support::ParseCapture(capture, 80);
  rows.resize(25, testing_support::TmuxRow(80));
  std::string error;
  std::string svg = screens::ScreenSvg(rows, argv[1], error);
  if (svg.empty()) {
    std::fprintf(stderr, "screen_svg: %s\n", error.c_str());
    return 1;
  }
  std::fputs(svg.c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
