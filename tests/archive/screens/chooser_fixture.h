/*
 * Gives the screen tests a scratch directory tree to run in and helpers that draw an expected
 * screen cell by cell. TempTreeTest sets the time zone, the toolkit and the backend before a test
 * and detaches the backend after it. The Put functions write to a CellScreen in call order, later
 * calls covering earlier ones, and ExpectSameScreen compares the finished one with a snapshot.
 */
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/headless_fixture.h"
#include "support/hook_backend.h"
#include "support/scratch_dir.h"
#include "support/screen_matcher.h"

namespace testing_support {

constexpr std::int64_t kFixtureStamp = 1700000000;  // Tue 2023-11-14 22:13:20 UTC

// A fresh directory that is the current directory for the test's length, with
// local time in UTC; the directory and the earlier current directory come back.
class TempTreeTest : public ::testing::Test {
 protected:
  TempTreeTest() {
    setenv("TZ", "UTC", 1);
    tzset();
    ui::ResetToolkit();
    ui::SetBackend(&backend);
  }
  // The backend is a member and is destroyed after this body, so the toolkit lets go of it here.
  ~TempTreeTest() override { ui::SetBackend(nullptr); }

  template <typename Procedure>
  bool RunScript(Procedure procedure) {
    // Qualified, since the plain name would find this member and call itself without end.
    return testing_support::RunScript(procedure);
  }

  // Expects a relative name; with an absolute one the / operator would drop root_.
  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  void MakeDir(const std::string& name) const { std::filesystem::create_directories(Path(name)); }
  void MakeFile(const std::string& name, std::size_t size = 0, std::int64_t mtime = kFixtureStamp) const {
    // The stream is a temporary, closed at the end of this statement. Stamp must come after that,
    // or the write would change the time again.
    std::ofstream(Path(name), std::ios::binary) << std::string(size, 'x');
    Stamp(name, mtime);
  }
  void Stamp(const std::string& name, std::int64_t mtime) const {
    // Access time and modification time, both in whole seconds.
    timespec times[2] = {{mtime, 0}, {mtime, 0}};
    utimensat(AT_FDCWD, Path(name).c_str(), times, 0);
  }

  // Must stay ahead of scratch_: members are initialised in this order, and this one has to see
  // the current directory first.
  std::filesystem::path previous_ = std::filesystem::current_path();  // before the scratch directory's
  ScratchDir scratch_;
  // With links resolved, so that it compares equal to what current_path() reports.
  std::filesystem::path root_ = std::filesystem::canonical(scratch_.path());
  HookBackend backend;
};

// Frame characters: top-left, top, top-right, left, right, bottom-left, bottom,
// bottom-right.
inline constexpr const char* kSingle = "\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9";
inline constexpr const char* kDouble = "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC";
inline constexpr const char* kDoubleSides = "\xD6\xC4\xB7\xBA\xBA\xD3\xC4\xBD";
inline constexpr const char* kStyle5 = "\xDA\xC4\xB7\xB3\xBA\xD4\xCD\xBC";

// One byte fills one cell, so text is given in the screen's character set and not in UTF-8. There
// is no wrapping.
inline void PutText(ui::CellScreen& s, int col, int row, std::uint8_t attr, const std::string& text) {
  for (char c : text) s.PutChar(col++, row, static_cast<std::uint8_t>(c), attr);
}

// A frame of those characters; with `fill`, spaces inside.
inline void PutBox(ui::CellScreen& s, int c1, int r1, int c2, int r2, std::uint8_t attr, const char* chars,
                   bool fill = true) {
  auto ch = [&](int i) { return static_cast<std::uint8_t>(chars[i]); };
  for (int row = r1; row <= r2; ++row)
    for (int col = c1; col <= c2; ++col) {
      // The index into chars, or -1 inside the frame. Corners are tested before sides. For the box
      // 17,3 to 63,6, cell (17,3) gives 0, (63,4) gives 4, (40,6) gives 6 and (40,4) gives -1.
      int edge = row == r1   ? (col == c1   ? 0
                                : col == c2 ? 2
                                            : 1)
                 : row == r2 ? (col == c1   ? 5
                                : col == c2 ? 7
                                            : 6)
                 : col == c1 ? 3
                 : col == c2 ? 4
                             : -1;
      if (edge >= 0) s.PutChar(col, row, ch(edge), attr);
      else if (fill) s.PutChar(col, row, ' ', attr);
    }
}

// Attribute 7 two columns right of and one row below the box.
inline void PutShadow(ui::CellScreen& s, int c1, int r1, int c2, int r2) {
  // Only attributes change, so characters under the shadow stay. For the box 20,3 to 61,6 this
  // covers columns 62 and 63 in rows 4 to 7; the line below adds row 7 from column 22.
  for (int row = r1 + 1; row <= r2 + 1; ++row)
    for (int col = c2 + 1; col <= c2 + 2; ++col) s.SetAttr(col, row, 7);
  for (int col = c1 + 2; col <= c2 + 2; ++col) s.SetAttr(col, r2 + 1, 7);
}

// A mismatch is reported at the line below and not at the caller's, and the test goes on.
inline void ExpectSameScreen(const ui::CellScreen& expected, const ui::CellScreen& got) {
  EXPECT_TRUE(Shows(got, SameAs(expected)));
}

}  // namespace testing_support
