#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include "pkzip/pkzip_fixture.h"
#include "support/case_name.h"

namespace pkzip_test {
namespace {

using pkzip_comment = PkzipTest;

struct CommentCase {
  const char* name;
  std::string input;
  std::string stored;
};

void PrintTo(const CommentCase& comment_case, std::ostream* out) { *out << comment_case.name; }

class pkzip_comment_bytes : public PkzipTest, public testing::WithParamInterface<CommentCase> {};

// The archive starts out with a comment of Info-ZIP's, which the new one replaces.
TEST_P(pkzip_comment_bytes, StoresCommentFromStandardInput) {
  WriteFile("readme.txt", "read me\n");
  MakeZip("UPLOAD.ZIP", {"readme.txt"});
  ChildOptions zip_comment = WithInput("old comment\n");
  zip_comment.cwd = dir();
  ASSERT_EQ(RunChild({"zip", "-q", "-z", "UPLOAD.ZIP"}, zip_comment).exit_code, 0);

  const ChildResult run = Pkzip({Path("UPLOAD.ZIP"), "-z"}, WithInput(GetParam().input));

  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output.find("Enter comment"), std::string::npos) << run.output;
  ExpectComment("UPLOAD.ZIP", GetParam().stored);
  ExpectTestsOk("UPLOAD.ZIP");
  EXPECT_EQ(Tool({"unzip", "-p", "UPLOAD.ZIP", "readme.txt"}).output, "read me\n");
}

const std::string kBoxComment = "\xC9\xCD\xCD\xBB\r\n\xBA TALVO \xBA\r\n\xC8\xCD\xCD\xBC\r\n";

INSTANTIATE_TEST_SUITE_P(Inputs, pkzip_comment_bytes,
                         testing::Values(CommentCase{"Cp437BoxAndCrLf", kBoxComment, kBoxComment},
                                         CommentCase{"CtrlZEndsIt",
                                                     "first line\r\n\x1A"
                                                     "after the end\r\n",
                                                     "first line\r\n"},
                                         CommentCase{"EmptyRemovesIt", "", ""},
                                         CommentCase{"CtrlZAloneRemovesIt",
                                                     "\x1A"
                                                     "ignored",
                                                     ""},
                                         CommentCase{"LongOneIsCut", std::string(70000, 'x'), std::string(65535, 'x')}),
                         testing_support::CaseName());

// libzip would refuse to write these bytes itself; updating must still carry them over.
TEST_F(pkzip_comment, CommentSurvivesAddingFiles) {
  WriteFile("FILE_ID.DIZ", "one\r\n");
  ASSERT_EQ(Pkzip({"-a", Path("UPLOAD.ZIP"), "FILE_ID.DIZ"}).exit_code, 0);
  ASSERT_EQ(Pkzip({Path("UPLOAD.ZIP"), "-z"}, WithInput(kBoxComment)).exit_code, 0);
  WriteFile("DESC.SDI", "two\r\n");

  const ChildResult run = Pkzip({"-a", Path("UPLOAD.ZIP"), "DESC.SDI"});

  EXPECT_EQ(run.exit_code, 0) << run.output;
  ExpectComment("UPLOAD.ZIP", kBoxComment);
  ExpectAddedEntry("UPLOAD.ZIP", "FILE_ID.DIZ", "one\r\n");
  ExpectAddedEntry("UPLOAD.ZIP", "DESC.SDI", "two\r\n");
  ExpectTestsOk("UPLOAD.ZIP");
}

// A comment may end in what looks like an end record; the next comment must replace the
// whole of it rather than be written after the false record.
TEST_F(pkzip_comment, CommentEndingInRecordSignatureIsReplacedWhole) {
  WriteFile("FILE_ID.DIZ", "one\r\n");
  ASSERT_EQ(Pkzip({"-a", Path("UPLOAD.ZIP"), "FILE_ID.DIZ"}).exit_code, 0);
  const std::size_t bare_size = ReadFile("UPLOAD.ZIP").size();
  const std::string false_record = std::string("PK\x05\x06", 4) + std::string(18, '\0');
  ASSERT_EQ(Pkzip({Path("UPLOAD.ZIP"), "-z"}, WithInput("trap " + false_record)).exit_code, 0);

  const ChildResult run = Pkzip({Path("UPLOAD.ZIP"), "-z"}, WithInput("fine\r\n"));

  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ReadFile("UPLOAD.ZIP").size(), bare_size + 6);
  ExpectComment("UPLOAD.ZIP", "fine\r\n");
  ExpectTestsOk("UPLOAD.ZIP");
}

TEST_F(pkzip_comment, PromptsOnlyWhenInputIsATerminal) {
  WriteFile("FILE_ID.DIZ", "one\r\n");
  ASSERT_EQ(Pkzip({"-a", Path("UPLOAD.ZIP"), "FILE_ID.DIZ"}).exit_code, 0);
  int controller = -1;
  int terminal = -1;
  ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
  const std::string typed = "typed line\n\x04";  // Ctrl-D: end of file at the start of a line
  ASSERT_EQ(write(controller, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));

  ChildOptions from_terminal;
  from_terminal.input_fd = terminal;
  const ChildResult run = Pkzip({Path("UPLOAD.ZIP"), "-z"}, from_terminal);
  close(terminal);
  close(controller);

  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("Enter comment for " + Path("UPLOAD.ZIP")), std::string::npos) << run.output;
  ExpectComment("UPLOAD.ZIP", "typed line\n");
}

}  // namespace
}  // namespace pkzip_test
