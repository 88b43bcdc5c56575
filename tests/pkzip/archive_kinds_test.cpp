#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "pkzip_fixture.h"
#include "support/case_name.h"

namespace pkzip_test {
namespace {

constexpr uid_t kNobody = 65534;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Incompressible(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

std::string LinkTarget(const std::string& link) {
  std::error_code error;
  return std::filesystem::read_symlink(link, error).string();
}

// The two ways of changing an archive, each with what must show in it afterwards.
struct Change {
  const char* name;
  std::vector<std::string> args;  // "ARC" stands for the archive named
  std::string input;
};

void PrintTo(const Change& row, std::ostream* out) { *out << row.name; }

const Change kChanges[] = {
    {"Add", {"-a", "ARC", "FILE_ID.DIZ"}, ""},
    {"Comment", {"ARC", "-z"}, "a comment\r\n"},
};

std::vector<std::string> ArgsFor(const Change& change, const std::string& archive) {
  std::vector<std::string> args = change.args;
  for (std::string& arg : args)
    if (arg == "ARC") arg = archive;
  return args;
}

class pkzip_archive_kinds : public PkzipTest, public testing::WithParamInterface<Change> {
 protected:
  void SetUp() override {
    PkzipTest::SetUp();
    WriteFile("readme.txt", "read me\n");
    WriteFile("FILE_ID.DIZ", "the description\r\n");
  }

  void ExpectChanged(const std::string& archive) const {
    ExpectTestsOk(archive);
    EXPECT_EQ(Tool({"unzip", "-p", archive, "readme.txt"}).output, "read me\n");
    if (GetParam().name == std::string("Add")) {
      ExpectAddedEntry(archive, "FILE_ID.DIZ", "the description\r\n");
    } else {
      ExpectComment(archive, GetParam().input);
    }
  }

  // Only the archive's own directory and the one named may hold files; no temporary file stays.
  void ExpectNoLeftovers(const std::string& directory) const {
    EXPECT_EQ(Temporaries(directory), std::vector<std::string>{}) << directory;
  }
};

// A chain of links, relative and absolute, through a linked directory: the real archive
// is updated in its own directory and every link stays as it was.
TEST_P(pkzip_archive_kinds, UpdatesTheArchiveALinkLeadsTo) {
  std::filesystem::create_directories(Path("store/real"));
  MakeZip("store/real/UPLOAD.ZIP", {"readme.txt"});
  std::filesystem::create_directory_symlink("store/real", Path("linked_dir"));
  std::filesystem::create_symlink(Path("linked_dir/UPLOAD.ZIP"), Path("store/ABSOLUTE.ZIP"));
  std::filesystem::create_symlink("store/ABSOLUTE.ZIP", Path("UPLOAD.ZIP"));

  const ChildResult run = Pkzip(ArgsFor(GetParam(), "UPLOAD.ZIP"), WithInput(GetParam().input));

  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(LinkTarget(Path("UPLOAD.ZIP")), "store/ABSOLUTE.ZIP");
  EXPECT_EQ(LinkTarget(Path("store/ABSOLUTE.ZIP")), Path("linked_dir/UPLOAD.ZIP"));
  EXPECT_TRUE(std::filesystem::is_symlink(Path("linked_dir")));
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(Path("store/real/UPLOAD.ZIP"))));
  ExpectChanged("store/real/UPLOAD.ZIP");
  ExpectNoLeftovers(".");
  ExpectNoLeftovers("store");
  ExpectNoLeftovers("store/real");
}

// In a sticky directory open to everyone, a link that another user planted is not followed
// (the archive it points at stays as it is), while the user's own link there is.
TEST_P(pkzip_archive_kinds, RefusesALinkPlantedInASharedDirectory) {
  if (geteuid() != 0) GTEST_SKIP() << "planting a link owned by another user needs root (chown)";
  std::filesystem::create_directories(Path("mine"));
  std::filesystem::create_directories(Path("shared"));
  Chmod("shared", 01777);
  MakeZip("mine/UPLOAD.ZIP", {"readme.txt"});
  MakeZip("mine/OWN.ZIP", {"readme.txt"});
  std::filesystem::create_symlink("../mine/UPLOAD.ZIP", Path("shared/PLANTED.ZIP"));
  ASSERT_EQ(lchown(Path("shared/PLANTED.ZIP").c_str(), kNobody, kNobody), 0);
  std::filesystem::create_symlink("../mine/OWN.ZIP", Path("shared/OWN.ZIP"));
  const std::string before = ReadFile("mine/UPLOAD.ZIP");

  const ChildResult refused = Pkzip(ArgsFor(GetParam(), "shared/PLANTED.ZIP"), WithInput(GetParam().input));
  const ChildResult followed = Pkzip(ArgsFor(GetParam(), "shared/OWN.ZIP"), WithInput(GetParam().input));

  EXPECT_EQ(refused.exit_code, 18) << refused.output;
  EXPECT_TRUE(Has(refused.output,
                  "PKZIP: (E18) Can't open shared/PLANTED.ZIP (the link shared/PLANTED.ZIP stands "
                  "in a shared directory and belongs to another user)\n"))
      << refused.output;
  EXPECT_EQ(ReadFile("mine/UPLOAD.ZIP"), before);
  EXPECT_EQ(LinkTarget(Path("shared/PLANTED.ZIP")), "../mine/UPLOAD.ZIP");
  EXPECT_EQ(followed.exit_code, 0) << followed.output;
  EXPECT_EQ(LinkTarget(Path("shared/OWN.ZIP")), "../mine/OWN.ZIP");
  ExpectChanged("mine/OWN.ZIP");
  ExpectNoLeftovers("shared");
  ExpectNoLeftovers("mine");
}

// Data in front of the first entry, such as a self-extracting stub, with the offsets
// adjusted to it (zip -A) or not: it is kept byte for byte, and the offsets written
// count it, so unzip finds every entry without a warning.
TEST_P(pkzip_archive_kinds, KeepsDataInFrontOfTheArchive) {
  const std::string stub = Incompressible(3165, 7);
  MakeZip("plain.zip", {"readme.txt"});
  for (const bool adjusted : {true, false}) {
    SCOPED_TRACE(adjusted ? "offsets adjusted by zip -A" : "offsets not adjusted");
    const std::string archive = adjusted ? "ADJUSTED.ZIP" : "PREPENDED.ZIP";
    WriteFile(archive, stub + ReadFile("plain.zip"));
    if (adjusted) {
      ASSERT_EQ(Tool({"zip", "-q", "-A", archive}).exit_code, 0);
    }

    const ChildResult run = Pkzip(ArgsFor(GetParam(), archive), WithInput(GetParam().input));

    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(ReadFile(archive).substr(0, stub.size()), stub);
    ExpectChanged(archive);
    const ChildResult test = Tool({"unzip", "-t", archive});
    EXPECT_FALSE(Has(test.output, "extra bytes")) << test.output;
    EXPECT_FALSE(Has(test.output, "warning")) << test.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, pkzip_archive_kinds, testing::ValuesIn(kChanges), testing_support::CaseName());

using pkzip_update = PkzipTest;

// Replacing an entry in the middle moves the ones after it, written with data
// descriptors and extra fields by zip: they must still be found and read.
TEST_F(pkzip_update, ReplacesAnEntryBetweenOthers) {
  WriteFile("first.bin", Incompressible(5000, 1));
  WriteFile("file_id.diz", "old description, longer than the new one\r\n");
  WriteFile("last.txt", "the last one\n");
  MakeZip("UPLOAD.ZIP", {"first.bin", "file_id.diz", "last.txt"});
  ChildOptions piped = WithInput("streamed without a known size\n");
  piped.cwd = dir();
  ASSERT_EQ(RunChild({"zip", "-q", "-fz-", "UPLOAD.ZIP", "-"}, piped).exit_code, 0);
  std::filesystem::create_directory(Path("new"));
  WriteFile("new/FILE_ID.DIZ", "new\r\n");

  const ChildResult run = Pkzip({"-a", "UPLOAD.ZIP", "new/FILE_ID.DIZ"});

  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(Has(run.output, "Updating: FILE_ID.DIZ  ")) << run.output;
  ExpectTestsOk("UPLOAD.ZIP");
  const auto listing = Listing("UPLOAD.ZIP");
  EXPECT_EQ(listing.size(), 4u);
  EXPECT_EQ(listing.count("file_id.diz"), 0u);
  EXPECT_EQ(Tool({"unzip", "-p", "UPLOAD.ZIP", "first.bin"}).output, ReadFile("first.bin"));
  EXPECT_EQ(Tool({"unzip", "-p", "UPLOAD.ZIP", "last.txt"}).output, "the last one\n");
  EXPECT_EQ(Tool({"unzip", "-p", "UPLOAD.ZIP", "-"}).output, "streamed without a known size\n");
  ExpectAddedEntry("UPLOAD.ZIP", "FILE_ID.DIZ", "new\r\n");
}

// A dangling link gets the archive created where it points; a loop of links is refused.
TEST_F(pkzip_update, CreatesTheArchiveADanglingLinkNamesAndRefusesALoop) {
  WriteFile("FILE_ID.DIZ", "text\r\n");
  std::filesystem::create_directory(Path("real"));
  std::filesystem::create_symlink("real/NEW.ZIP", Path("NEW.ZIP"));
  std::filesystem::create_symlink("LOOP2.ZIP", Path("LOOP1.ZIP"));
  std::filesystem::create_symlink("LOOP1.ZIP", Path("LOOP2.ZIP"));

  const ChildResult created = Pkzip({"-a", "NEW.ZIP", "FILE_ID.DIZ"});
  const ChildResult looped = Pkzip({"-a", "LOOP1.ZIP", "FILE_ID.DIZ"});

  EXPECT_EQ(created.exit_code, 0) << created.output;
  EXPECT_TRUE(Has(created.output, "Creating ZIP: NEW.ZIP\n")) << created.output;
  EXPECT_EQ(LinkTarget(Path("NEW.ZIP")), "real/NEW.ZIP");
  ExpectAddedEntry("real/NEW.ZIP", "FILE_ID.DIZ", "text\r\n");
  EXPECT_EQ(looped.exit_code, 18) << looped.output;
  EXPECT_TRUE(Has(looped.output, "PKZIP: (E18) Can't open LOOP1.ZIP (")) << looped.output;
  EXPECT_EQ(LinkTarget(Path("LOOP1.ZIP")), "LOOP2.ZIP");
  EXPECT_EQ(LinkTarget(Path("LOOP2.ZIP")), "LOOP1.ZIP");
}

// What deflate cannot make smaller is stored; either way the bytes come back whole,
// also from files larger than one read.
TEST_F(pkzip_update, StoresWhatDeflatingWouldEnlarge) {
  struct Input {
    std::string name;
    std::string bytes;
    std::string line;
    std::string method;
  };
  const Input inputs[] = {
      {"NOISE.BIN", Incompressible(600 * 1024, 3), "  Adding: NOISE.BIN  Storing (0%), done.\n", "none (stored)"},
      {"TEXT.TXT", std::string(600 * 1024, 'a'), "  Adding: TEXT.TXT  Deflating (99%), done.\n", "deflated"},
      {"EMPTY.TXT", "", "  Adding: EMPTY.TXT  Storing (0%), done.\n", "none (stored)"},
  };
  for (const Input& input : inputs) WriteFile(input.name, input.bytes);

  const ChildResult run = Pkzip({"-a", "UPLOAD.ZIP", "NOISE.BIN", "TEXT.TXT", "EMPTY.TXT"});

  EXPECT_EQ(run.exit_code, 0) << run.output;
  ExpectTestsOk("UPLOAD.ZIP");
  for (const Input& input : inputs) {
    SCOPED_TRACE(input.name);
    EXPECT_TRUE(Has(run.output, input.line)) << run.output;
    ExpectAddedEntry("UPLOAD.ZIP", input.name, input.bytes);
    const std::string info = Tool({"zipinfo", "-v", "UPLOAD.ZIP", input.name}).output;
    EXPECT_TRUE(Has(info, "compression method:                             " + input.method)) << info;
  }
}

// Names reach the terminal with their control characters shown as "?", whatever line
// they are in, C1 bytes that are no UTF-8 too; printable UTF-8 stays.
TEST_F(pkzip_update, PrintsControlCharactersInNamesAsQuestionMarks) {
  const std::string esc = "\x1b]0;owned\x07";
  const std::string c1 =
      "\xc2\x9b"
      "2J";  // CSI written in UTF-8
  const std::string raw_csi =
      "\x9b"
      "7m";  // CSI as one byte: no UTF-8, a control to 8-bit terminals
  WriteFile("a" + esc + ".diz", "one\r\n");
  WriteFile("wïde" + c1 + ".diz", "two\r\n");
  WriteFile("r" + raw_csi + ".diz", "three\r\n");
  struct Printed {
    std::vector<std::string> args;
    std::string input;
    std::string line;
  };
  const Printed cases[] = {
      {{"-a", "t" + esc + ".zip", "a" + esc + ".diz"}, "", "Creating ZIP: t?]0;owned?.zip\n"},
      {{"-a", "t" + esc + ".zip", "a" + esc + ".diz"}, "", "Updating: A?]0;OWNED?.DIZ  "},
      {{"-a", "t" + esc + ".zip", "wïde" + c1 + ".diz"}, "", "  Adding: WïDE?2J.DIZ  "},
      {{"t" + esc + ".zip", "-z"}, "comment\r\n", "Comment of 9 bytes written to t?]0;owned?.zip\n"},
      {{"n" + esc + ".zip", "-z"}, "", "PKZIP: (E13) Zip file not found: n?]0;owned?.zip\n"},
      {{"-a", "t.zip", "m" + esc + ".diz"}, "", "PKZIP: (W12) Nothing to do! File not found: m?]0;owned?.diz\n"},
      {{"-a", "u" + raw_csi + ".zip", "r" + raw_csi + ".diz"}, "", "Creating ZIP: u?7m.zip\n"},
      {{"-a", "u" + raw_csi + ".zip", "r" + raw_csi + ".diz"}, "", "Updating ZIP: u?7m.zip\n"},
      {{"-a", "u" + raw_csi + ".zip", "r" + raw_csi + ".diz"}, "", "Updating: R?7M.DIZ  "},
  };
  for (const Printed& printed : cases) {
    SCOPED_TRACE(printed.line);

    const ChildResult run = Pkzip(printed.args, WithInput(printed.input));

    EXPECT_TRUE(Has(run.output, printed.line)) << run.output;
    EXPECT_FALSE(Has(run.output, "\x1b")) << run.output;
    EXPECT_FALSE(Has(run.output, "\x07")) << run.output;
    EXPECT_FALSE(Has(run.output, "\xc2\x9b")) << run.output;
    EXPECT_FALSE(Has(run.output, "\x9b")) << run.output;
  }
  ExpectAddedEntry("t" + esc + ".zip", "A\x1b]0;OWNED\x07.DIZ", "one\r\n");
}

}  // namespace
}  // namespace pkzip_test
