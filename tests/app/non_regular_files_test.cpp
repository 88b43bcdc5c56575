// Every file the program reads or writes, where its name stands for something that
// is no regular file. Each case runs in a child under a watchdog alarm, so a read or
// an open that waits for ever fails the case instead of hanging the run. Where the
// program searches, such a name is passed over, except a directory: it counts as
// there, and opening it fails as it always did.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/run_archiver.h"
#include "config/config_file.h"
#include "description/description_text.h"
#include "job/processing_options.h"
#include "support/headless_fixture.h"
#include "support/scratch_dir.h"
#include "support/stdout_capture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Listing;
using testing_support::MakeDir;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

constexpr unsigned kWatchdogSeconds = 20;
constexpr const char* kNeedsRoot = "making a device node needs root";

enum class Kind { kFifo, kZeroLink, kCharDevice, kSocket, kDirectory, kDanglingLink, kLinkLoop };

struct KindCase {
  Kind kind;
  const char* name;
};

const KindCase kKinds[] = {
    {Kind::kFifo, "Fifo"},         {Kind::kZeroLink, "LinkToDevZero"}, {Kind::kCharDevice, "CharacterDevice"},
    {Kind::kSocket, "Socket"},     {Kind::kDirectory, "Directory"},    {Kind::kDanglingLink, "DanglingLink"},
    {Kind::kLinkLoop, "LinkLoop"},
};

// Whether the kind leads nowhere, so that saving replaces the link by a new file.
bool LeadsNowhere(Kind kind) { return kind == Kind::kDanglingLink || kind == Kind::kLinkLoop; }

// What a report says of an entry of that kind that is opened to be read: what it
// is, where that is known, else that it is no regular file.
std::string OpenReason(Kind kind, bool says_where_it_leads) {
  if (kind == Kind::kDirectory) return "Is a directory";
  if (says_where_it_leads && kind == Kind::kDanglingLink) return "No such file or directory";
  if (says_where_it_leads && kind == Kind::kLinkLoop) return "Too many levels of symbolic links";
  return "Not a regular file";
}

// Makes `path` (relative to the current directory, so that a long TMPDIR cannot
// exceed a socket's name length) an entry of that kind. False when that takes a
// privilege the tests do not have.
bool MakeSpecial(Kind kind, const std::string& path) {
  switch (kind) {
    case Kind::kFifo: return ::mkfifo(path.c_str(), 0666) == 0;
    case Kind::kZeroLink: return ::symlink("/dev/zero", path.c_str()) == 0;
    case Kind::kCharDevice: return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;  // as /dev/zero
    case Kind::kSocket: {
      int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
      bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      ::close(fd);
      return bound;
    }
    case Kind::kDirectory: MakeDir(path); return true;
    case Kind::kDanglingLink: return ::symlink("nowhere", path.c_str()) == 0;
    case Kind::kLinkLoop: return ::symlink(fs::path(path).filename().c_str(), path.c_str()) == 0;
  }
  return false;
}

// What kind of entry `path` is now, as lstat sees it.
mode_t EntryType(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

class SpecialFileTest : public ::testing::TestWithParam<KindCase> {
 protected:
  SpecialFileTest() {
    const char* path = std::getenv("PATH");
    if (path) saved_path_ = path;
  }
  ~SpecialFileTest() override {
    if (saved_path_) ::setenv("PATH", saved_path_->c_str(), 1);
  }

  Kind kind() const { return GetParam().kind; }

  bool Plant(const std::string& path) { return MakeSpecial(kind(), path); }

  // Expects that saving `file` with `save` ends with run-time error 5 (its report
  // matching `reason_pattern`) and leaves the special entry as it was, nothing beside
  // it; or, for a link that leads nowhere, that the link is replaced by the saved
  // file holding `content`, as any link to a missing file is.
  template <typename Save>
  void ExpectSaveOutcome(const std::string& file, const std::string& reason_pattern, Save save,
                         const std::string& content) {
    const mode_t type = EntryType(file);
    const std::vector<std::string> before = Listing(".");
    if (LeadsNowhere(kind())) {
      EXPECT_EXIT(
          {
            ::alarm(kWatchdogSeconds);
            save();
            std::exit(0);
          },
          ::testing::ExitedWithCode(0), "");
      EXPECT_EQ(EntryType(file), static_cast<mode_t>(S_IFREG));
      EXPECT_EQ(ReadBytes(file), content);
    } else {
      EXPECT_EXIT(
          {
            ::alarm(kWatchdogSeconds);
            save();
          },
          ::testing::ExitedWithCode(5), reason_pattern);
      EXPECT_EQ(EntryType(file), type) << "the entry is left as it was";
    }
    EXPECT_EQ(Listing("."), before) << "no file is left beside it";
  }

  // Expects that loading the description with `file` planted passes it over, so that
  // line 1 becomes `line1`; or, for a directory, which counts as there, that the
  // load ends with run-time error 5 on opening it.
  void ExpectLoadOutcome(const std::string& file, const std::string& line1) {
    const std::string quoted = file == "DESC.SDI" ? "DESC\\.SDI" : "FILE_ID\\.DIZ";
    const bool stops = kind() == Kind::kDirectory;
    EXPECT_EXIT(
        {
          ::alarm(kWatchdogSeconds);
          talvo::PresetDescription(DescriptionText);
          talvo::LoadExistingDescription(files, DescriptionText);
          std::exit(DescriptionText[0] == line1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(stops ? 5 : 0),
        stops ? "^Runtime error 5: cannot open " + quoted + " \\(Is a directory\\)\n$" : "");
  }

  testing_support::ScratchDir dir_;
  std::optional<std::string> saved_path_;
  os::FileSystem files;
  std::string ConfigPath;
  talvo::ConfigEntryTable ConfigEntries;
  talvo::DescriptionLines DescriptionText;
};

TEST_P(SpecialFileTest, TalvoCfgIsPassedOverForTheOneOnPath) {
  if (!Plant("TALVO.CFG")) GTEST_SKIP() << kNeedsRoot;
  MakeDir("onpath");
  WriteBytes("onpath/TALVO.CFG", "/prog\r\n/pk\r\nY\r\nN\r\n");
  ::setenv("PATH", "onpath", 1);
  const std::string expected = dir_.path() + "/onpath/TALVO.CFG";
  EXPECT_EXIT(
      {
        ::alarm(kWatchdogSeconds);
        ConfigPath = talvo::LocateConfig(files);
        talvo::LoadConfig(files, ConfigPath, ConfigEntries);
        std::exit(ConfigPath == expected && ConfigEntries.ArchiverDir == "/pk" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_P(SpecialFileTest, TalvoCfgNamedDirectlyIsNotReadFrom) {
  if (!Plant("TALVO.CFG")) GTEST_SKIP() << kNeedsRoot;
  ConfigPath = dir_.path() + "/TALVO.CFG";
  EXPECT_EXIT(
      {
        ::alarm(kWatchdogSeconds);
        talvo::LoadConfig(files, ConfigPath, ConfigEntries);
      },
      ::testing::ExitedWithCode(5),
      "^Runtime error 5: cannot open .*/TALVO\\.CFG \\(" + OpenReason(kind(), false) + "\\)\n$");
}

TEST_P(SpecialFileTest, TalvoCfgIsNeverSavedIntoIt) {
  if (!Plant("TALVO.CFG")) GTEST_SKIP() << kNeedsRoot;
  ConfigEntries = {".", "/pk", "Y", "N"};
  const std::string reason = kind() == Kind::kDirectory ? "Is a directory" : "Not a regular file";
  ExpectSaveOutcome(
      "TALVO.CFG", "^Runtime error 5: cannot create \\./TALVO\\.CFG \\(" + reason + "\\)\n$",
      [this] { talvo::SaveConfig(files, ConfigEntries); }, ".\r\n/pk\r\nY\r\nN\r\n");
}

TEST_P(SpecialFileTest, FileIdDizIsPassedOverForDescSdiUnlessADirectory) {
  if (!Plant("FILE_ID.DIZ")) GTEST_SKIP() << kNeedsRoot;
  WriteBytes("DESC.SDI", "from sdi\r\n");
  ExpectLoadOutcome("FILE_ID.DIZ", "from sdi");
}

TEST_P(SpecialFileTest, DescriptionFilesAloneAreEachPassedOverUnlessADirectory) {
  for (const char* name : {"FILE_ID.DIZ", "DESC.SDI"}) {
    SCOPED_TRACE(name);
    if (!Plant(name)) GTEST_SKIP() << kNeedsRoot;
    ExpectLoadOutcome(name, talvo::kDescriptionPrompt);
    fs::remove_all(name);
  }
}

TEST_P(SpecialFileTest, DescriptionFilesAreNeverSavedIntoIt) {
  DescriptionText[0] = "Line one";
  DescriptionText[2] = "Line three";
  const std::string reason = kind() == Kind::kDirectory ? "Is a directory" : "Not a regular file";
  for (const char* name : {"FILE_ID.DIZ", "DESC.SDI"}) {
    SCOPED_TRACE(name);
    if (!Plant(name)) GTEST_SKIP() << kNeedsRoot;
    const std::string quoted = name == std::string("DESC.SDI") ? "DESC\\.SDI" : "FILE_ID\\.DIZ";
    ExpectSaveOutcome(
        name, "^Runtime error 5: cannot create " + quoted + " \\(" + reason + "\\)\nLine one\nLine three\n$",
        [this, name] { talvo::WriteDescriptionFile(files, DescriptionText, name); }, "Line one\r\nLine three\r\n");
    fs::remove_all(name);
  }
}

// COMMENT.DIZ goes to the archiver as its standard input; a stand-in PKZIP.EXE shows
// each run it gets.
class SpecialCommentTest : public SpecialFileTest {
 protected:
  void SetUp() override {
    MakeDir("pk");
    WriteBytes("pk/PKZIP.EXE", "#!/bin/sh\necho \"[run $*]\"\n");
    ::chmod("pk/PKZIP.EXE", 0755);
  }
};

TEST_P(SpecialCommentTest, CommentDizLeavesOneLineAndTheCommentRunIsNotStarted) {
  if (!Plant("pk/COMMENT.DIZ")) GTEST_SKIP() << kNeedsRoot;
  const std::string pk = dir_.path() + "/pk";
  const std::string expected = "\033[H\033[2J[run -a UPLOAD.ZIP FILE_ID.DIZ]\n\033[H\033[2JUPLOAD.ZIP -z < " + pk +
                               "/COMMENT.DIZ\ntalvo: cannot open " + pk + "/COMMENT.DIZ: " + OpenReason(kind(), true) +
                               "\n";
  const talvo::ArchiverInputs inputs{.ArchiverDir = pk,
                                     .ArchiveName = "UPLOAD.ZIP",
                                     .Options = {.MakeDiz = true, .AddZipComment = true},
                                     .InstalledArchiver = ""};
  EXPECT_EXIT(
      {
        ::alarm(kWatchdogSeconds);
        ui::HeadlessBackend backend;
        ui::ResetToolkit();
        ui::SetBackend(&backend);
        os::SpawnStarter starter(files);
        std::string console;
        {
          testing_support::StdoutCapture capture;
          talvo::RunArchiver(inputs, files, starter, backend);
          console = capture.Take();
        }
        if (console != expected) std::fprintf(stderr, "console:\n%s\n", console.c_str());
        std::exit(console == expected ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

std::string KindName(const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFileTest, ::testing::ValuesIn(kKinds), KindName);
INSTANTIATE_TEST_SUITE_P(Kinds, SpecialCommentTest, ::testing::ValuesIn(kKinds), KindName);

}  // namespace
