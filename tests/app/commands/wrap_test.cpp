// talvo wrap beside the editor itself: the same text, pasted into the editor's
// empty field as a terminal delivers a paste, gives the same FILE_ID.DIZ.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "description/description_text.h"
#include "description/screens/description_editor.h"
#include "run_talvo.h"
#include "support/case_name.h"
#include "support/headless_fixture.h"
#include "support/scratch_dir.h"
#include "ui/keys.h"

namespace {

using commands_test::RunTalvo;

struct Text {
  const char* name;
  std::string utf8;
  bool fits;
  std::string expected;  // empty: only what the editor makes of it
};

void PrintTo(const Text& row, std::ostream* out) { *out << row.name; }

const std::string kParagraph =
    "TALVO writes the BBS description of an archive \u2013 up to 10 lines \u2013 and puts it inside "
    "the archive; it costs 10 \u20ac, caf\u00e9 included.";

const Text kTexts[] = {
    {"Utf8ParagraphWithEuro", kParagraph, true,
     "TALVO writes the BBS description of an \r\n"
     "archive ? up to 10 lines ? and puts it \r\n"
     "inside the archive; it costs 10 ?, caf\x82 \r\n"
     "included.\r\n"},
    {"LongWord", "A " + std::string(60, 'x') + " word and more", true,
     "A \r\n" + std::string(45, 'x') + "\r\n" + std::string(15, 'x') + " word and more\r\n"},
    // An empty line keeps its line of the field, and the file leaves it out.
    {"BlankLines", "First\n\n\nSecond\r\n\r\nThird\r\n", true, "First\r\nSecond\r\nThird\r\n"},
    {"TabsAndLineEnds", "Tool\tfor\tDOS\rand\r\nUnix\n", true, "Tool for DOS\r\nand\r\nUnix\r\n"},
    {"TwelveLines", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n", false,
     "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n"},
    {"TenFullLinesAndAWord", std::string(10 * 45, 'y') + " z", false, ""},
    {"ShortLinesThatTypingWouldJoin", "Fast tool \nfor DOS \nby me\n", true, "Fast tool \r\nfor DOS \r\nby me\r\n"},
};

class WrapLikeTheEditor : public testing_support::HeadlessTest, public testing::WithParamInterface<Text> {
 protected:
  // The description the editor keeps after the paste and F10.
  std::string PastedInTheEditor(const std::string& utf8) {
    talvo::DescriptionLines lines;
    backend.Paste(utf8).Key(ui::key::kF10);
    EXPECT_TRUE(RunScript([&] { talvo::DescriptionEditor(lines, "UPLOAD.ZIP"); }));
    return talvo::DescriptionFileText(lines);
  }
};

TEST_P(WrapLikeTheEditor, GivesTheSameBytes) {
  const Text& c = GetParam();
  std::string editor = PastedInTheEditor(c.utf8);
  testing_support::ChildResult wrapped = RunTalvo({"wrap"}, c.utf8);
  EXPECT_EQ(wrapped.output, editor);
  if (!c.expected.empty()) {
    EXPECT_EQ(wrapped.output, c.expected);
  }
  EXPECT_EQ(wrapped.exit_code, c.fits ? 0 : 1) << wrapped.errors;
  EXPECT_EQ(wrapped.errors.find("the rest was dropped") != std::string::npos, !c.fits) << wrapped.errors;
  // The editor beeps once for "?" or for text it dropped; wrap says which.
  bool replaced = c.utf8.find('\xE2') != std::string::npos;
  EXPECT_EQ(backend.bells(), replaced || !c.fits ? 1 : 0);
  EXPECT_EQ(wrapped.errors.find("code page 437 lacks became \"?\"") != std::string::npos, replaced) << wrapped.errors;
}

INSTANTIATE_TEST_SUITE_P(Texts, WrapLikeTheEditor, testing::ValuesIn(kTexts), testing_support::CaseName());

TEST(Wrap, ReadsCodePage437WhenTheTextIsNotUtf8) {
  testing_support::ChildResult wrapped = RunTalvo({"wrap", "-"}, "\xC9\xCD\xBB Box \x01 \x82t\x82\r\n");
  EXPECT_EQ(wrapped.exit_code, 0) << wrapped.errors;
  EXPECT_EQ(wrapped.output, "\xC9\xCD\xBB Box ? \x82t\x82\r\n");
  EXPECT_NE(wrapped.errors.find("talvo wrap: <stdin> is not UTF-8: read as code page 437\n"), std::string::npos)
      << wrapped.errors;
  EXPECT_NE(wrapped.errors.find("talvo wrap: <stdin>:1:9: a character that code page 437 lacks"), std::string::npos)
      << wrapped.errors;
}

TEST(Wrap, ReadsANamedFileAndSaysWhyItCannot) {
  testing_support::ScratchDir dir;
  testing_support::WriteBytes(dir.path() + "/TEXT.TXT", "\xEF\xBB\xBFRelease 1.0\n");
  testing_support::ChildResult wrapped = RunTalvo({"wrap", "TEXT.TXT"}, "", dir.path());
  EXPECT_EQ(wrapped.exit_code, 0) << wrapped.errors;
  EXPECT_EQ(wrapped.output, "Release 1.0\r\n") << "the byte order mark is no text";
  EXPECT_EQ(wrapped.errors, "");

  testing_support::MakeDir(dir.path() + "/DIR");
  for (const char* missing : {"NONE.TXT", "DIR"}) {
    SCOPED_TRACE(missing);
    wrapped = RunTalvo({"wrap", missing}, "", dir.path());
    EXPECT_EQ(wrapped.exit_code, 1);
    EXPECT_EQ(wrapped.output, "");
    EXPECT_EQ(wrapped.errors.rfind(std::string("talvo wrap: cannot open ") + missing + ": ", 0), 0u) << wrapped.errors;
  }
}

// A text far longer than the 10 lines: only its start is read and judged, the 10
// lines it gives are printed, and the rest is reported. Here the cut lands inside a
// character (16 KiB is 585 repetitions and 4 bytes), and a byte after the first MiB
// that is no UTF-8 goes unread.
TEST(Wrap, ALongTextPrintsWhatFitsFromItsStart) {
  testing_support::ScratchDir dir;
  const std::string phrase = "caf\u00e9 tools for BBS sysops, ";  // 28 bytes
  std::string text;
  while (text.size() < (std::size_t{2} << 20)) text += phrase;
  testing_support::WriteBytes(dir.path() + "/LONG.TXT", text + "\xE9\n");
  testing_support::ChildResult start = RunTalvo({"wrap"}, text.substr(0, 20 * phrase.size()));
  ASSERT_EQ(start.exit_code, 1) << "twenty phrases are more than fits";
  testing_support::ChildResult wrapped = RunTalvo({"wrap", "LONG.TXT"}, "", dir.path());
  EXPECT_EQ(wrapped.exit_code, 1);
  EXPECT_EQ(wrapped.output, start.output);
  EXPECT_EQ(wrapped.errors, "talvo wrap: the text does not fit in 10 lines of 45 characters: the rest was dropped\n");
}

// Standard input that does not end: what the 10 lines need comes, and wrap is done
// without waiting for the rest.
TEST(Wrap, ReadsNoMoreOfStandardInputThanTheLinesNeed) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
  const std::string text(60000, 'x');  // within what a pipe holds unread
  ASSERT_EQ(::write(pipe_fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  testing_support::ChildOptions options;
  options.input_fd = pipe_fds[0];
  options.errors = testing_support::ChildOptions::Errors::kApart;
  testing_support::RunningChild wrap({testing_support::TalvoProgram(), "wrap"}, options);
  ::close(pipe_fds[0]);
  std::optional<int> status = wrap.WaitForExit();
  ::close(pipe_fds[1]);
  ASSERT_TRUE(status.has_value()) << "wrap waited for the end of its input";
  EXPECT_EQ(*status, 1);
  std::string line = std::string(45, 'x') + "\r\n";
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += line;
  EXPECT_EQ(wrap.Finish().output, ten);
}

}  // namespace
