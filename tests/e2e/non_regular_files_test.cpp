// Whole jobs where a file the program reads is no regular file: nothing hangs, the
// outcome is the one for that file (passed over, refused, or for a directory the
// run-time error), and the terminal comes back as it was.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/talvo_tmux.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;

class SpecialFileJobTest : public testing_support::TalvoInTmux {
 protected:
  SpecialFileJobTest() { defaults_ = JobOptions(); }
};

// Whether process `pid` has the file `path` open.
bool HasOpen(pid_t pid, const std::string& path) {
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code unreadable;
    if (fs::read_symlink(fd.path(), unreadable) == path) return true;
  }
  return false;
}

// A FIFO, a link to /dev/zero or a socket named `name` in directory `dir`.
enum class Kind { kFifo, kZeroLink, kSocket };

void MakeSpecial(Kind kind, const std::string& dir, const std::string& name) {
  fs::path previous = fs::current_path();
  fs::current_path(dir);  // a socket's name must stay short whatever TMPDIR is
  switch (kind) {
    case Kind::kFifo: ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0); break;
    case Kind::kZeroLink: ASSERT_EQ(::symlink("/dev/zero", name.c_str()), 0); break;
    case Kind::kSocket: {
      int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name.c_str());
      ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      ::close(fd);
      break;
    }
  }
  fs::current_path(previous);
}

struct KindCase {
  Kind kind;
  const char* name;
};
const KindCase kKinds[] = {
    {Kind::kFifo, "a FIFO"}, {Kind::kZeroLink, "a link to /dev/zero"}, {Kind::kSocket, "a socket"}};

TEST_F(SpecialFileJobTest, FileIdDizIsPassedOverWhenLoadingAndRefusedWhenSaving) {
  MakeArchive();
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.name);
    std::remove((record_ + "/after").c_str());
    MakeSpecial(c.kind, work_, "FILE_ID.DIZ");
    Start();
    OpenEditor();
    EXPECT_TRUE(tmux_->WaitForText("Compose your FILE_ID.DIZ/DESC.SDI text here.")) << Screen();
    ComposeAndProcess("Special file test");
    EXPECT_EQ(ExitCodeWithTerminalRestored(), 5);
    EXPECT_EQ(Recorded("err"), "Runtime error 5: cannot create FILE_ID.DIZ (Not a regular file)\nSpecial file test\n");
    EXPECT_EQ(testing_support::Listing(work_), (std::vector<std::string>{"FILE_ID.DIZ", "UPLOAD.ZIP"}));
    fs::remove(work_ + "/FILE_ID.DIZ");
    tmux_.reset();
  }
}

// A directory of either name counts as there: the job stops when it is opened,
// before the archive is chosen and before anything is typed.
TEST_F(SpecialFileJobTest, ADirectoryDescriptionFileStopsTheJobAtLoad) {
  MakeArchive();
  for (const std::string name : {"FILE_ID.DIZ", "DESC.SDI"}) {
    SCOPED_TRACE(name);
    fs::create_directory(work_ + "/" + name);
    Start();
    tmux_->SendKeys({"s"});
    EXPECT_EQ(ExitCodeWithTerminalRestored(), 5);
    EXPECT_EQ(Recorded("err"), "Runtime error 5: cannot open " + name + " (Is a directory)\n");
    EXPECT_EQ(testing_support::Listing(work_), (std::vector<std::string>{name, "UPLOAD.ZIP"}));
    fs::remove(work_ + "/" + name);
    tmux_.reset();
  }
}

TEST_F(SpecialFileJobTest, CommentDizLeavesOneLineAndTheJobGoesOn) {
  MakeArchive();
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.name);
    std::remove((record_ + "/after").c_str());
    fs::remove(archiver_ + "/COMMENT.DIZ");
    MakeSpecial(c.kind, archiver_, "COMMENT.DIZ");
    Start();
    OpenEditor();
    ComposeAndProcess("Comment test", {"i"});
    WaitForMainMenu();
    std::string normal = tmux_->Tmux({"capture-pane", "-p", "-a", "-J", "-t", "talvo-test"}).output;
    EXPECT_NE(normal.find("talvo: cannot open ../pk/COMMENT.DIZ: Not a regular file"), std::string::npos) << normal;
    Quit();
    EXPECT_EQ(Unzip({"-p", archive_, "FILE_ID.DIZ"}), "Comment test\r\n");
    EXPECT_EQ(Unzip({"-z", archive_}).find("Comment"), std::string::npos);
    tmux_.reset();
  }
}

TEST_F(SpecialFileJobTest, TalvoCfgHereIsPassedOverForTheOneOnPath) {
  MakeArchive();
  MakeSpecial(Kind::kFifo, work_, "TALVO.CFG");
  Start();
  OpenEditor();  // the chooser, not the configuration screen
  ComposeAndProcess("Settings test");
  WaitForMainMenu();
  Quit();
  EXPECT_EQ(Unzip({"-p", archive_, "FILE_ID.DIZ"}), "Settings test\r\n");
}

TEST_F(SpecialFileJobTest, SigtermEndsTheReadOfAHugeFileIdDiz) {
  MakeArchive();
  // Zeros without a line end: the first line is skipped to the end of the file.
  std::FILE* file = std::fopen((work_ + "/FILE_ID.DIZ").c_str(), "w");
  ASSERT_NE(file, nullptr);
  int sized = ::ftruncate(fileno(file), 1LL << 40);
  if (sized != 0) sized = ::ftruncate(fileno(file), 8LL << 30);
  std::fclose(file);
  if (sized != 0) GTEST_SKIP() << "the scratch file system takes no large sparse file";
  Start();
  tmux_->SendKeys({"s"});
  ASSERT_TRUE(tmux_->WaitFor([&] { return HasOpen(TalvoPid(), work_ + "/FILE_ID.DIZ"); }, 30000))
      << "the program reads the file";
  ASSERT_EQ(::kill(TalvoPid(), SIGTERM), 0);
  EXPECT_EQ(ExitCodeWithTerminalRestored(), 143);
}

}  // namespace
