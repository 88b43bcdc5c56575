// talvo add where another user has planted a directory or a link on the way to what
// it starts and reads, in a directory that group or others may write ("s"): nothing
// of that user's runs or is read, a line says why, and the status says so. As root,
// with nobody as the other user. And the names a user or another tool gives files
// beside the description and the archive, which no clean-up takes for leftovers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/build_dirs.h"
#include "support/case_name.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

extern char** environ;

namespace {

using testing_support::ChildResult;
using testing_support::kNobody;
using testing_support::MakeDir;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

constexpr const char* kNeedsRoot = "planting an entry as another user needs root";
const std::string kBehindTheirs = "Another user's directory or link on its path, in a directory others may write";
const std::string kText = "A small tool.\n";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A scratch tree whose paths fit the 40 characters of a setting: the work directory
// "w" (the current directory of talvo add) and the shared directory "s", in a
// directory that only its owner may write.
class PlantedPathAddTest : public testing::Test {
 protected:
  PlantedPathAddTest() : tree_(testing_support::kShortPathParent) {
    ::chmod(tree_.path().c_str(), 0755);
    MakeDir(Path("w"), 0755);
  }

  std::string Path(const std::string& name) const { return tree_.path() + "/" + name; }

  // A stand-in PKZIP.EXE in `dir` that leaves the file "ran" beside itself when it runs.
  void Archiver(const std::string& dir) const {
    WriteBytes(dir + "/PKZIP.EXE", "#!/bin/sh\ntouch '" + dir + "/ran'\n");
    ::chmod((dir + "/PKZIP.EXE").c_str(), 0755);
  }
  // The other user's: an archiver, a COMMENT.DIZ and a TALVO.CFG naming that archiver's
  // directory, in `dir`.
  void TheirFiles(const std::string& dir) const {
    Archiver(dir);
    WriteBytes(dir + "/COMMENT.DIZ", "Their comment\r\n");
    WriteBytes(dir + "/TALVO.CFG", "\r\n" + dir + "\r\nN\r\nN\r\n");
    WriteBytes(dir + "/FILE_ID.DIZ", "Their description\r\n");
    WriteBytes(dir + "/T.TXT", "Their text\n");
    for (const char* name : {"PKZIP.EXE", "COMMENT.DIZ", "TALVO.CFG", "FILE_ID.DIZ", "T.TXT"}) Give(dir + "/" + name);
  }
  static void Give(const std::string& path) { ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path; }

  // talvo add ARGS in the work directory, with standard input `input` and the
  // environment changed by `env` (NAME=value each).
  ChildResult Add(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) const {
    testing_support::ChildOptions options;
    options.cwd = Path("w");
    options.input = kText;
    options.errors = testing_support::ChildOptions::Errors::kApart;
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      variables[text.substr(0, text.find('='))] = text;
    }
    for (const std::string& text : env) variables[text.substr(0, text.find('='))] = text;
    options.env.emplace();
    for (const auto& variable : variables) options.env->push_back(variable.second);
    std::vector<std::string> argv = {testing_support::TalvoProgram(), "add", "--create"};
    argv.insert(argv.end(), args.begin(), args.end());
    return testing_support::RunChild(argv, options);
  }

  testing_support::ScratchDir tree_;
};

// The directory "s/t" of the table: another user's directory, or another user's link
// to a directory of theirs ("o/theirs", fine on its own: only its owner may write
// "o"), with their files in it or two directories of theirs further down.
struct PlantedArchiver {
  const char* name;
  bool link;
  mode_t mode;  // of "s", the sticky bit with it
  bool deep;
};

void PrintTo(const PlantedArchiver& c, std::ostream* out) { *out << c.name; }

class PlantedArchiverTest : public PlantedPathAddTest, public testing::WithParamInterface<PlantedArchiver> {};

TEST_P(PlantedArchiverTest, TheirArchiverDoesNotRunNorIsTheirCommentRead) {
  const PlantedArchiver& c = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  MakeDir(Path("s"), c.mode);
  const std::string real = c.link ? Path("o/theirs") : Path("s/t");
  MakeDir(Path("o"), 0755);
  MakeDir(real, 0755);
  Give(real);
  if (c.link) {
    ASSERT_EQ(::symlink(real.c_str(), Path("s/t").c_str()), 0);
    Give(Path("s/t"));
  }
  std::string dir = real;
  std::string named = Path("s/t");
  if (c.deep) {
    MakeDir(real + "/a/b", 0755);
    Give(real + "/a");
    Give(real + "/a/b");
    dir += "/a/b";
    named += "/a/b";
  }
  TheirFiles(dir);
  WriteBytes(Path("w/TALVO.CFG"), "\r\n" + named + "\r\nN\r\nN\r\n");

  ChildResult added = Add({"--comment", "--text", "-", "X.ZIP"});
  EXPECT_EQ(added.exit_code, 1) << added.errors;
  EXPECT_TRUE(Has(added.errors, "talvo add: cannot start " + named + "/PKZIP.EXE: " + kBehindTheirs + "\n"))
      << added.errors;
  EXPECT_TRUE(Has(added.errors, "talvo add: X.ZIP: the archiver did not start\n")) << added.errors;
  EXPECT_FALSE(std::filesystem::exists(dir + "/ran")) << "their archiver ran";
  EXPECT_FALSE(std::filesystem::exists(Path("w/X.ZIP"))) << "no other archiver ran in its place";
}

INSTANTIATE_TEST_SUITE_P(Steps, PlantedArchiverTest,
                         testing::Values(
                             // name, link, mode of "s", deep
                             PlantedArchiver{"DirectoryInSticky", false, 01777, false},
                             PlantedArchiver{"DirectoryInWorldWritable", false, 0777, false},
                             PlantedArchiver{"DirectoryInGroupWritable", false, 0775, false},
                             PlantedArchiver{"DirectoryDeepInSticky", false, 01777, true},
                             PlantedArchiver{"DirectoryDeepInWorldWritable", false, 0777, true},
                             PlantedArchiver{"DirectoryDeepInGroupWritable", false, 0775, true},
                             PlantedArchiver{"LinkInSticky", true, 01777, false},
                             PlantedArchiver{"LinkInWorldWritable", true, 0777, false},
                             PlantedArchiver{"LinkInGroupWritable", true, 0775, false},
                             PlantedArchiver{"LinkDeepInSticky", true, 01777, true},
                             PlantedArchiver{"LinkDeepInWorldWritable", true, 0777, true},
                             PlantedArchiver{"LinkDeepInGroupWritable", true, 0775, true}),
                         testing_support::CaseName());

// The user's own archiver directory in a shared directory without the sticky bit can
// be renamed away by anyone and another put in its place: the next add refuses it.
TEST_F(PlantedPathAddTest, TheUsersArchiverDirectoryRenamedAwayAndReplacedIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  MakeDir(Path("s"), 0777);
  MakeDir(Path("s/t"), 0755);
  Archiver(Path("s/t"));
  WriteBytes(Path("w/TALVO.CFG"), "\r\n" + Path("s/t") + "\r\nN\r\nN\r\n");
  ChildResult first = Add({"--text", "-", "X.ZIP"});
  ASSERT_EQ(first.exit_code, 0) << first.errors;
  ASSERT_TRUE(std::filesystem::exists(Path("s/t/ran"))) << "the user's own archiver runs";

  ASSERT_EQ(testing_support::RunUnprivileged([&] {
              if (std::rename(Path("s/t").c_str(), Path("s/old").c_str()) != 0) return 1;
              MakeDir(Path("s/t"), 0755);
              Archiver(Path("s/t"));
              return 0;
            }),
            0);
  ChildResult second = Add({"--text", "-", "X.ZIP"});
  EXPECT_EQ(second.exit_code, 1) << second.errors;
  EXPECT_TRUE(Has(second.errors, "talvo add: cannot start " + Path("s/t") + "/PKZIP.EXE: " + kBehindTheirs + "\n"))
      << second.errors;
  EXPECT_FALSE(std::filesystem::exists(Path("s/t/ran"))) << "their archiver ran";
}

// A planted directory on PATH holds their TALVO.CFG: it is passed over, as if it were
// not there, and the job goes on with the installed archiver.
TEST_F(PlantedPathAddTest, TheirTalvoCfgAlongPathIsPassedOver) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  MakeDir(Path("s"), 01777);
  MakeDir(Path("s/t"), 0755);
  Give(Path("s/t"));
  TheirFiles(Path("s/t"));
  ChildResult added = Add({"--text", "-", "X.ZIP"}, {"PATH=" + Path("s/t") + ":/usr/bin:/bin"});
  EXPECT_EQ(added.exit_code, 0) << added.errors;
  EXPECT_TRUE(Has(added.errors, ": running " + testing_support::ShippedPkzip())) << added.errors;
  EXPECT_FALSE(std::filesystem::exists(Path("s/t/ran"))) << "their archiver ran";
  EXPECT_TRUE(std::filesystem::exists(Path("w/X.ZIP")));
}

// A settings directory behind another user's directory is not used: not for
// TALVO.CFG, not for the archiver, not for COMMENT.DIZ.
TEST_F(PlantedPathAddTest, ASettingsDirectoryBehindTheirDirectoryIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  MakeDir(Path("s"), 0777);
  MakeDir(Path("s/t/talvo"), 0700);
  Give(Path("s/t"));
  Give(Path("s/t/talvo"));
  TheirFiles(Path("s/t/talvo"));
  ChildResult added = Add({"--comment", "--text", "-", "X.ZIP"}, {"XDG_CONFIG_HOME=" + Path("s/t")});
  EXPECT_EQ(added.exit_code, 1) << added.errors;
  EXPECT_TRUE(Has(added.errors, "cannot use the settings directory " + Path("s/t/talvo") + ": " + kBehindTheirs))
      << added.errors;
  EXPECT_FALSE(std::filesystem::exists(Path("s/t/talvo/ran"))) << "their archiver ran";
}

// The user's own FILE_ID.DIZ link to a description behind their directory: it is
// passed over as the description, and a save through it is refused.
TEST_F(PlantedPathAddTest, ADescriptionBehindTheirDirectoryIsNeitherReadNorWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  MakeDir(Path("s"), 01777);
  MakeDir(Path("s/t"), 0755);
  Give(Path("s/t"));
  TheirFiles(Path("s/t"));
  ASSERT_EQ(::symlink(Path("s/t/FILE_ID.DIZ").c_str(), Path("w/FILE_ID.DIZ").c_str()), 0);

  ChildResult loaded = Add({"X.ZIP"});
  EXPECT_EQ(loaded.exit_code, 1) << loaded.errors;
  EXPECT_TRUE(Has(loaded.errors, "no FILE_ID.DIZ or DESC.SDI in the current directory")) << loaded.errors;

  ChildResult saved = Add({"--text", "-", "X.ZIP"});
  EXPECT_EQ(saved.exit_code, 1) << saved.errors;
  EXPECT_EQ(saved.errors,
            "talvo add: Runtime error 5: cannot create FILE_ID.DIZ (" + kBehindTheirs + ")\nA small tool.\n");
  EXPECT_EQ(ReadBytes(Path("s/t/FILE_ID.DIZ")), "Their description\r\n");

  ChildResult text = Add({"--text", Path("s/t/T.TXT"), "X.ZIP"});
  EXPECT_EQ(text.exit_code, 1) << text.errors;
  EXPECT_TRUE(Has(text.errors, "cannot open " + Path("s/t/T.TXT") + ": " + kBehindTheirs)) << text.errors;
  EXPECT_FALSE(std::filesystem::exists(Path("w/X.ZIP")));
}

// Beside the description and the archive: names that users and other tools give
// files, of the old temporary forms too, stay through talvo add and the PKZIP.EXE it
// runs; what an interrupted save or a killed update left (the user's own, unlocked)
// is removed.
TEST_F(PlantedPathAddTest, OnlyLeftoversOfTheProgramsOwnFormAreRemoved) {
  const std::vector<std::string> kept = {".FILE_ID.DIZ.backup", ".FILE_ID.DIZ.a1B2c3", ".PKZIP-notes1", ".PKZIP-Left01",
                                         ".FILE_ID.DIZ.talvo-Left01"};
  const std::vector<std::string> left = {".FILE_ID.DIZ.talvo-Left01.tmp", ".PKZIP.talvo-Left01.tmp"};
  for (const std::string& name : kept) WriteBytes(Path("w/" + name), "the user's own " + name);
  for (const std::string& name : left) WriteBytes(Path("w/" + name), "left by a stopped run");
  WriteBytes(Path("w/FILE_ID.DIZ"), "Old description\r\n");

  ChildResult added = Add({"--text", "-", "X.ZIP"});
  EXPECT_EQ(added.exit_code, 0) << added.errors;
  for (const std::string& name : kept) EXPECT_EQ(ReadBytes(Path("w/" + name)), "the user's own " + name);
  for (const std::string& name : left) EXPECT_FALSE(std::filesystem::exists(Path("w/" + name))) << name;
  EXPECT_EQ(ReadBytes(Path("w/FILE_ID.DIZ")), "A small tool.\r\n");
}

}  // namespace
