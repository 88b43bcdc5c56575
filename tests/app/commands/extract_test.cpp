// talvo extract through the program itself: the bytes of an archive's description as
// they are, or the reason there are none, for archives of every kind.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pkzip/zip_records.h"
#include "run_talvo.h"
#include "support/build_dirs.h"
#include "support/case_name.h"
#include "support/non_regular_entries.h"
#include "support/pty_child.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using commands_test::RunTalvo;
using testing_support::ChildResult;
using testing_support::Listing;
using testing_support::WriteBytes;

// Code page 437 art, an escape sequence, CR LF, and a Ctrl-Z with a SAUCE record
// after it: every byte comes out as it is.
const std::string kDiz = "\xC9\xCD UTILS 2.1 \xCD\xBB\r\n\x1b[1mfor DOS\x1b[0m\r\n\x1aSAUCE00 tail";
const std::string kSdi = "UTILS 2.1 in one line\r\n";
const std::string kMiB(std::size_t{1} << 20, 'x');

class ExtractTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
  ChildResult Extract(const std::vector<std::string>& args, const std::string& cwd = "") const {
    std::vector<std::string> argv = {"extract"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunTalvo(argv, "", cwd.empty() ? dir_.path() : cwd);
  }
  // An archive made by Info-ZIP's zip of these files, with its options.
  void MakeZip(const std::string& archive, const std::map<std::string, std::string>& files,
               const std::vector<std::string>& options) const {
    std::vector<std::string> argv = {"zip", "-q", "-X", "-D"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(archive);
    for (const auto& [name, bytes] : files) {
      if (auto slash = name.rfind('/'); slash != std::string::npos)
        testing_support::MakeDir(Path(name.substr(0, slash)));
      WriteBytes(Path(name), bytes);
      argv.push_back(name);
    }
    testing_support::ChildOptions run;
    run.cwd = dir_.path();
    ASSERT_EQ(testing_support::RunChild(argv, run).exit_code, 0);
    for (const auto& [name, bytes] : files) fs::remove_all(Path(name.substr(0, name.find('/'))));
  }

  testing_support::ScratchDir dir_;
};

struct Zipped {
  const char* name;
  std::map<std::string, std::string> files;
  std::vector<std::string> zip_options;
  std::vector<std::string> args;  // before the archive
  int status;
  std::string output;
  std::string errors;
};

void PrintTo(const Zipped& row, std::ostream* out) { *out << row.name; }

const Zipped kZipped[] = {
    {"Stored", {{"FILE_ID.DIZ", kDiz}, {"TOOL.EXE", "MZ"}}, {"-0"}, {}, 0, kDiz, ""},
    {"Deflated", {{"FILE_ID.DIZ", kDiz + std::string(4000, 'z')}}, {"-9"}, {}, 0, kDiz + std::string(4000, 'z'), ""},
    {"LowerCase", {{"file_id.diz", kDiz}}, {}, {}, 0, kDiz, ""},
    {"OneMiB", {{"FILE_ID.DIZ", kMiB}}, {}, {}, 0, kMiB, ""},
    {"DescSdi", {{"FILE_ID.DIZ", kDiz}, {"DESC.SDI", kSdi}}, {}, {"--sdi"}, 0, kSdi, ""},
    {"Missing", {{"TOOL.EXE", "MZ"}}, {}, {}, 1, "", "talvo extract: UPLOAD.ZIP holds no FILE_ID.DIZ at its root\n"},
    {"OnlyInADirectory",
     {{"pkg/FILE_ID.DIZ", kDiz}},
     {},
     {},
     1,
     "",
     "talvo extract: UPLOAD.ZIP holds no FILE_ID.DIZ at its root\n"},
    {"NoDescSdi",
     {{"FILE_ID.DIZ", kDiz}},
     {},
     {"--sdi"},
     1,
     "",
     "talvo extract: UPLOAD.ZIP holds no DESC.SDI at its root\n"},
    {"Encrypted",
     {{"FILE_ID.DIZ", kDiz}},
     {"-P", "secret"},
     {},
     1,
     "",
     "talvo extract: \"FILE_ID.DIZ\" in UPLOAD.ZIP is encrypted: its text cannot be read\n"},
    {"TooLarge",
     {{"FILE_ID.DIZ", kMiB + "x"}},
     {},
     {},
     1,
     "",
     "talvo extract: \"FILE_ID.DIZ\" in UPLOAD.ZIP holds more than 1 MiB: far more than a description\n"},
};

class ExtractZipped : public ExtractTest, public testing::WithParamInterface<Zipped> {};

TEST_P(ExtractZipped, PrintsTheBytesOrSaysWhyNot) {
  const Zipped& c = GetParam();
  MakeZip("UPLOAD.ZIP", c.files, c.zip_options);
  std::vector<std::string> args = c.args;
  args.push_back("UPLOAD.ZIP");
  ChildResult extracted = Extract(args);
  EXPECT_EQ(extracted.exit_code, c.status);
  EXPECT_EQ(extracted.output, c.output);
  EXPECT_EQ(extracted.errors, c.errors);
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"UPLOAD.ZIP"}) << "nothing written beside it";
}

INSTANTIATE_TEST_SUITE_P(Archives, ExtractZipped, testing::ValuesIn(kZipped), testing_support::CaseName());

// ---- archives written here, with entries no archiver makes ------------------------

std::uint32_t Crc(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A stored entry, its header fields as given.
struct Member {
  std::string name;
  std::string data;
  std::uint16_t method = pkzip::kStored;
  bool wrong_crc = false;
};

std::string HandMade(const std::vector<Member>& members) {
  std::string archive, central;
  for (const Member& member : members) {
    pkzip::EntryHeader entry;
    entry.name = member.name;
    entry.method = member.method;
    entry.crc = Crc(member.data) ^ (member.wrong_crc ? 1u : 0u);
    entry.compressed = entry.size = member.data.size();
    entry.offset = archive.size();
    archive += pkzip::LocalHeader(entry) + member.data;
    pkzip::AppendCentralRecord(entry, central);
  }
  const std::uint64_t central_offset = archive.size();
  return archive + central + pkzip::EndRecords(members.size(), central.size(), central_offset, "");
}

struct Made {
  const char* name;
  std::vector<Member> members;
  int status;
  std::string output;
  std::string errors;
};

void PrintTo(const Made& row, std::ostream* out) { *out << row.name; }

const std::string kNone = "talvo extract: UPLOAD.ZIP holds no FILE_ID.DIZ at its root\n";

const Made kMade[] = {
    // A name that leads elsewhere or holds control characters is no FILE_ID.DIZ at the
    // root, and nothing is written by its name.
    {"DotDot", {{"../FILE_ID.DIZ", kDiz}}, 1, "", kNone},
    {"Absolute", {{"/FILE_ID.DIZ", kDiz}}, 1, "", kNone},
    {"Backslashes", {{"..\\FILE_ID.DIZ", kDiz}}, 1, "", kNone},
    {"ControlCharacters", {{"FILE_ID.DIZ\x1b[2J", kDiz}, {"\nFILE_ID.DIZ", kDiz}}, 1, "", kNone},
    {"DirectoryOfThatName", {{"FILE_ID.DIZ/", ""}}, 1, "", kNone},
    {"SpeltAsNamedFirst", {{"File_Id.Diz", "other\r\n"}, {"FILE_ID.DIZ", kDiz}}, 0, kDiz, ""},
    {"ElseTheFirstSpelling", {{"file_id.diz", kDiz}, {"File_Id.Diz", "other\r\n"}}, 0, kDiz, ""},
    {"Damaged",
     {{"FILE_ID.DIZ", kDiz, pkzip::kStored, true}},
     1,
     "",
     "talvo extract: \"FILE_ID.DIZ\" in UPLOAD.ZIP is damaged: its data cannot be read or does not match its "
     "CRC-32\n"},
    {"UnknownMethod",
     {{"FILE_ID.DIZ", kDiz, 12}},
     1,
     "",
     "talvo extract: \"FILE_ID.DIZ\" in UPLOAD.ZIP is compressed with method 12, which PKZIP.EXE does not read "
     "(only stored and deflated)\n"},
};

class ExtractMade : public ExtractTest, public testing::WithParamInterface<Made> {};

TEST_P(ExtractMade, PrintsTheBytesOrSaysWhyNot) {
  const Made& c = GetParam();
  testing_support::MakeDir(Path("in"));
  WriteBytes(Path("in/UPLOAD.ZIP"), HandMade(c.members));
  ChildResult extracted = Extract({"UPLOAD.ZIP"}, Path("in"));
  EXPECT_EQ(extracted.exit_code, c.status);
  EXPECT_EQ(extracted.output, c.output);
  EXPECT_EQ(extracted.errors, c.errors);
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"in"}) << "nothing written above it";
  EXPECT_EQ(Listing(Path("in")), std::vector<std::string>{"UPLOAD.ZIP"}) << "nothing written beside it";
}

INSTANTIATE_TEST_SUITE_P(Archives, ExtractMade, testing::ValuesIn(kMade), testing_support::CaseName());

// ---- files that are no archive to read -----------------------------------------------

TEST_F(ExtractTest, WhatIsNoArchiveIsSaidSo) {
  WriteBytes(Path("TEXT.ZIP"), kDiz);
  WriteBytes(Path("BAD.ZIP"), "PK\x03\x04 and nothing more");
  struct Case {
    std::vector<std::string> args;
    std::string errors;
  } cases[] = {
      {{"TEXT.ZIP"}, "talvo extract: TEXT.ZIP is not a zip file or is damaged (no end of central directory)\n"},
      {{"BAD.ZIP"}, "talvo extract: BAD.ZIP is not a zip file or is damaged (no end of central directory)\n"},
      {{"NONE.ZIP"}, "talvo extract: cannot open NONE.ZIP: No such file or directory\n"},
      {{"in\x1b[2J.zip"}, "talvo extract: cannot open in?[2J.zip: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    ChildResult extracted = Extract(c.args);
    EXPECT_EQ(extracted.exit_code, 1) << c.errors;
    EXPECT_EQ(extracted.output, "");
    EXPECT_EQ(extracted.errors, c.errors);
  }
}

class ExtractSpecial : public testing_support::SpecialEntryTest {};

// A FIFO, a device, a socket, a directory or a link to one of them or to nowhere is
// not read as an archive: nothing waits and nothing is written.
TEST_P(ExtractSpecial, IsNotRead) {
  if (!Plant("UPLOAD.ZIP")) GTEST_SKIP() << testing_support::kNeedsRoot;
  ChildResult extracted = RunTalvo({"extract", "UPLOAD.ZIP"});
  EXPECT_EQ(extracted.exit_code, 1);
  EXPECT_EQ(extracted.output, "");
  EXPECT_EQ(extracted.errors,
            "talvo extract: cannot open UPLOAD.ZIP: " + testing_support::OpenReason(kind(), true) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExtractSpecial, testing::ValuesIn(testing_support::kEntryKinds),
                         testing_support::CaseName());

// Another user's archive in a directory others may write is passed over, as every
// file the program reads there.
TEST_F(ExtractTest, AnotherUsersArchiveInASharedDirectoryIsNotRead) {
  testing_support::MakeDir(Path("shared"), 01777);
  MakeZip("shared/UPLOAD.ZIP", {{"FILE_ID.DIZ", kDiz}}, {});
  if (::geteuid() != 0 || ::chown(Path("shared/UPLOAD.ZIP").c_str(), 65534, 65534) != 0)
    GTEST_SKIP() << "giving the archive to another user needs root";
  ChildResult extracted = Extract({"shared/UPLOAD.ZIP"});
  EXPECT_EQ(extracted.exit_code, 1);
  EXPECT_EQ(extracted.output, "");
  EXPECT_EQ(extracted.errors,
            "talvo extract: cannot open shared/UPLOAD.ZIP: Owned by another user in a directory others may write\n");
}

// ---- on a terminal, and signals ------------------------------------------------------

// Runs `talvo extract ARCHIVE` in the test's directory with standard output as given
// by `prepare` (the pty when it does nothing), in the C.UTF-8 locale.
int ExecExtract(const std::string& archive, int (*prepare)(int report_fd), int report_fd) {
  if (prepare && prepare(report_fd) != 0) return 3;
  ::setenv("LC_ALL", "C.UTF-8", 1);
  const std::string talvo = testing_support::TalvoProgram();
  ::execl(talvo.c_str(), talvo.c_str(), "extract", archive.c_str(), static_cast<char*>(nullptr));
  return 127;
}

// No byte of the description reaches a terminal raw: code page 437 as its glyphs,
// control characters as the PC's pictures, each line on a line of its own.
TEST_F(ExtractTest, OnATerminalTheTextIsShownAsTheConsoleShowsIt) {
  MakeZip("UPLOAD.ZIP", {{"FILE_ID.DIZ", kDiz}}, {});
  testing_support::PtyChild child(80, 25, [](int report_fd) { return ExecExtract("UPLOAD.ZIP", nullptr, report_fd); });
  auto status = child.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  // The terminal ends each line with CR LF itself.
  EXPECT_EQ(child.output(),
            "\u2554\u2550 UTILS 2.1 \u2550\u2557\r\n\u2190[1mfor DOS\u2190[0m\r\n\u2192SAUCE00 tail\r\n");
}

// Standard output into a pipe that nobody reads: the write waits, and each
// terminating signal still ends the command with 128 + the signal, as an exit.
TEST_F(ExtractTest, ATerminatingSignalEndsItWhileTheOutputWaits) {
  MakeZip("BIG.ZIP", {{"FILE_ID.DIZ", kMiB}}, {});
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(sig);
    testing_support::PtyChild child(80, 25, [](int report_fd) {
      return ExecExtract(
          "BIG.ZIP",
          [](int report) {
            int out[2];
            if (::pipe(out) != 0 || ::dup2(out[1], STDOUT_FILENO) < 0) return 1;
            ::close(out[1]);
            // The read end stays open, in the command itself, and is never read.
            testing_support::Report(report, std::to_string(out[0]));
            return 0;
          },
          report_fd);
    });
    ASSERT_TRUE(child.WaitFor([&] { return child.reports().find('\n') != std::string::npos; }));
    const std::string pipe_end =
        "/proc/" + std::to_string(child.pid()) + "/fd/" + child.reports().substr(0, child.reports().find('\n'));
    // Full once it holds what a pipe holds, 64 KiB by default.
    ASSERT_TRUE(child.WaitFor([&] {
      int fd = ::open(pipe_end.c_str(), O_RDONLY | O_NONBLOCK);
      int queued = 0;
      bool full = fd >= 0 && ::ioctl(fd, FIONREAD, &queued) == 0 && queued >= 65536;
      if (fd >= 0) ::close(fd);
      return full;
    })) << "the output did not fill the pipe";
    ASSERT_EQ(::kill(child.pid(), sig), 0);
    auto status = child.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "it did not end";
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by the signal itself: " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 128 + sig);
  }
}

}  // namespace
