#include "os/text_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/failing_files.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::FailingFiles;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

std::vector<std::string> ReadLines(const std::string& bytes, std::size_t capacity, int count) {
  WriteBytes("input.txt", bytes);
  os::FileSystem files;
  os::TextReader reader(files);
  EXPECT_TRUE(reader.Open("input.txt"));
  std::vector<std::string> lines(static_cast<std::size_t>(count));
  for (std::string& line : lines) EXPECT_TRUE(reader.ReadLine(line, capacity));
  EXPECT_TRUE(reader.Close());
  return lines;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  std::size_t capacity;
  std::vector<std::string> lines;
};

TEST(TextReaderTest, FollowsTheTextFileRules) {
  ScratchDir dir;
  const std::string x511(511, 'x');
  const ReadCase cases[] = {
      {"empty file", "", 10, {"", "", ""}},
      {"CR LF ends", "A\r\nB\r\n", 10, {"A", "B", ""}},
      {"last line without end", "A\r\nB", 10, {"A", "B", ""}},
      {"CR alone ends a line", "a\rb\r", 10, {"a", "b", ""}},
      {"LF only is an ordinary character", "ab\ncd\n", 10, {"ab\ncd\n", "", ""}},
      {"LF after two CRs", "a\r\r\nb", 10, {"a", "", "b"}},
      {"Ctrl-Z inside a line",
       "ab\x1a"
       "cd\r\nef\r\n",
       10,
       {"ab", "", ""}},
      {"Ctrl-Z right after a line end", "a\r\x1a\r\nb", 10, {"a", "", ""}},
      {"rest of a long line skipped", std::string(100, 'q') + "\r\nnext", 40, {std::string(40, 'q'), "next", ""}},
      {"capacity zero skips whole lines", "abc\r\ndef\r\n", 0, {"", "", ""}},
      {"controls and high bytes kept", "\t\x01\x7f\x82\xff\r\n", 10, {"\t\x01\x7f\x82\xff", "", ""}},
      {"line end split across buffer fills", x511 + "\r\nnext", 600, {x511, "next", ""}},
      {"long line across several fills", std::string(2000, 'z') + "\r\nend", 5, {"zzzzz", "end", ""}},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(ReadLines(c.bytes, c.capacity, 3), c.lines) << c.name;
}

TEST(TextReaderTest, ReadingPastTheEndKeepsGivingEmptyLines) {
  ScratchDir dir;
  std::vector<std::string> lines = ReadLines("only\r\n", 10, 50);
  EXPECT_EQ(lines[0], "only");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), ""), 49);
}

TEST(TextReaderTest, ReportsWhatFailedWithItsErrno) {
  ScratchDir dir;
  testing_support::MakeDir("a_directory");
  WriteBytes("file.txt", "text\r\n");
  struct Case {
    const char* name;
    const char* path;
    bool inject_eio;
    bool opens;
    os::FileOp op;
    int error;
  } cases[] = {
      {"missing file", "missing.txt", false, false, os::FileOp::Open, ENOENT},
      {"a directory fails as its open always did", "a_directory", false, false, os::FileOp::Open, EISDIR},
      {"device failure while reading", "file.txt", true, true, os::FileOp::Read, EIO},
  };
  for (const Case& c : cases) {
    std::optional<FailingFiles> failing;
    if (c.inject_eio) failing.emplace(FailingFiles::kRead, EIO);
    os::FileSystem real;
    os::TextReader reader(failing ? *failing : real);
    std::string line = "before";
    ASSERT_EQ(reader.Open(c.path), c.opens) << c.name;
    if (c.opens) {
      EXPECT_FALSE(reader.ReadLine(line, 10)) << c.name;
      EXPECT_FALSE(reader.Close()) << c.name;
    }
    EXPECT_EQ(reader.failure().op, c.op) << c.name;
    EXPECT_EQ(reader.failure().error, c.error) << c.name;
  }
}

}  // namespace
