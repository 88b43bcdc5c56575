#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "os/text_file.h"
#include "support/child_process.h"
#include "support/failing_files.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::FailingFiles;
using testing_support::Listing;
using testing_support::ReadBytes;
using testing_support::RunUnprivileged;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

mode_t ModeOf(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  os::FileSystem files;
};

TEST_F(ReplaceFileTest, NewFileGetsContentAndTheUsualMode) {
  mode_t old_mask = ::umask(022);
  EXPECT_EQ(os::ReplaceFile(files, "NEW.TXT", "A\r\nB\r\n"), std::nullopt);
  ::umask(old_mask);
  EXPECT_EQ(ReadBytes("NEW.TXT"), "A\r\nB\r\n");
  EXPECT_EQ(ModeOf("NEW.TXT"), 0644u);
  EXPECT_EQ(Listing("."), std::vector<std::string>{"NEW.TXT"});
}

TEST_F(ReplaceFileTest, ExistingFileIsReplacedWholeAndKeepsItsMode) {
  WriteBytes("OLD.TXT", "ten lines of old text\r\n...");
  ::chmod("OLD.TXT", 0640);
  EXPECT_EQ(os::ReplaceFile(files, "OLD.TXT", "new\r\n"), std::nullopt);
  EXPECT_EQ(ReadBytes("OLD.TXT"), "new\r\n");
  EXPECT_EQ(ModeOf("OLD.TXT"), 0640u);
  EXPECT_EQ(Listing("."), std::vector<std::string>{"OLD.TXT"});
}

TEST_F(ReplaceFileTest, SymbolicLinkStaysAndItsTargetIsReplaced) {
  testing_support::MakeDir("real");
  WriteBytes("real/TALVO.CFG", "old");
  std::filesystem::create_symlink("real/TALVO.CFG", "TALVO.CFG");
  EXPECT_EQ(os::ReplaceFile(files, "TALVO.CFG", "new"), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_symlink("TALVO.CFG"));
  EXPECT_EQ(ReadBytes("real/TALVO.CFG"), "new");
}

TEST_F(ReplaceFileTest, FailuresLeaveTheOldFileAndNoTemporaryFile) {
  testing_support::MakeDir("A_DIR");
  struct Case {
    const char* name;
    const char* path;
    std::optional<FailingFiles::Call> inject;
    int inject_error;
    os::FileOp op;
    int error;
  } cases[] = {
      {"disk full", "OLD.TXT", FailingFiles::kWrite, ENOSPC, os::FileOp::Write, ENOSPC},
      {"sync fails", "OLD.TXT", FailingFiles::kSync, EIO, os::FileOp::Write, EIO},
      {"directory of that name", "A_DIR", std::nullopt, 0, os::FileOp::Create, EISDIR},
      {"missing directory", "NO_DIR/OLD.TXT", std::nullopt, 0, os::FileOp::Create, ENOENT},
  };
  for (const Case& c : cases) {
    WriteBytes("OLD.TXT", "old content");
    std::optional<FailingFiles> failing;
    if (c.inject) failing.emplace(*c.inject, c.inject_error);
    os::FileSystem real;
    std::optional<os::FileFailure> failure = os::ReplaceFile(failing ? *failing : real, c.path, "new content");
    failing.reset();
    ASSERT_TRUE(failure.has_value()) << c.name;
    EXPECT_EQ(failure->op, c.op) << c.name;
    EXPECT_EQ(failure->error, c.error) << c.name;
    EXPECT_EQ(ReadBytes("OLD.TXT"), "old content") << c.name;
    EXPECT_TRUE(std::filesystem::is_directory("A_DIR")) << c.name;
    EXPECT_EQ(Listing("."), (std::vector<std::string>{"A_DIR", "OLD.TXT"})) << c.name;
  }
}

TEST_F(ReplaceFileTest, ReadOnlyFileIsRefusedEvenInAWritableDirectory) {
  WriteBytes("RO.TXT", "old");
  ::chmod("RO.TXT", 0444);
  int result = RunUnprivileged([this] {
    std::optional<os::FileFailure> failure = os::ReplaceFile(files, "RO.TXT", "new");
    return failure && failure->op == os::FileOp::Create && failure->error == EACCES ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadBytes("RO.TXT"), "old");
  EXPECT_EQ(Listing("."), std::vector<std::string>{"RO.TXT"});
}

TEST_F(ReplaceFileTest, WritableFileInALockedDirectoryIsOverwrittenInPlace) {
  testing_support::MakeDir("locked");
  WriteBytes("locked/F.TXT", "old content");
  ::chmod("locked/F.TXT", 0666);
  ::chmod("locked", 0755);
  int result = RunUnprivileged([this] { return os::ReplaceFile(files, "locked/F.TXT", "new") ? 1 : 0; });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadBytes("locked/F.TXT"), "new");
}

// Whichever way the new file takes its name, a directory that cannot be synced
// afterwards leaves the file saved, and so does a file system without files that
// have no name (or without /proc, where such a file cannot be linked).
TEST_F(ReplaceFileTest, SavesThatTakeAnotherWayOrCannotSyncTheDirectoryStillSave) {
  struct Case {
    const char* name;
    FailingFiles::Call call;
    int error;
  } cases[] = {
      {"directory sync fails", FailingFiles::kSyncDirectory, EIO},
      {"no files without a name", FailingFiles::kOpenTmpFile, EOPNOTSUPP},
      {"no kernel support for them", FailingFiles::kOpenTmpFile, EISDIR},
      {"such a file cannot be linked", FailingFiles::kLinkTmpFile, ENOENT},
  };
  for (const Case& c : cases) {
    for (bool old : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (old ? ", over an old file" : ", new file"));
      std::filesystem::remove("F.TXT");
      if (old) WriteBytes("F.TXT", "old content, longer than the new");
      FailingFiles failing(c.call, c.error);
      EXPECT_EQ(os::ReplaceFile(failing, "F.TXT", "new\r\n"), std::nullopt);
      EXPECT_EQ(ReadBytes("F.TXT"), "new\r\n");
      EXPECT_EQ(Listing("."), std::vector<std::string>{"F.TXT"});
    }
  }
}

// Written over in place, the file ends as exactly the new bytes, shorter or longer
// than before; a failure before the new text is written leaves exactly the old ones,
// and a file size limit that would cut the write short is a failure before any.
TEST_F(ReplaceFileTest, InPlaceSavesEndWithExactlyTheNewOrTheOldBytes) {
  testing_support::MakeDir("locked");
  struct Case {
    const char* name;
    std::string old_bytes;
    std::optional<FailingFiles::Call> inject;  // fails with EIO
    long size_limit;                           // RLIMIT_FSIZE when not 0
    int error;                                 // 0: saved
  } cases[] = {
      {"shorter than before", "ten lines of old text\r\nand more\r\n", std::nullopt, 0, 0},
      {"longer than before", "ab\r\n", std::nullopt, 0, 0},
      {"empty before", "", std::nullopt, 0, 0},
      {"writes fail", "ab\r\n", FailingFiles::kWrite, 0, EIO},
      {"syncs fail", "ab\r\n", FailingFiles::kSync, 0, EIO},
      {"the new text fits the size limit, its Ctrl-Z does not", "old text, longer than the new\r\n", std::nullopt, 10,
       EFBIG},
  };
  const std::string content = "new text\r\n";  // 10 bytes
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::chmod("locked", 0755);
    WriteBytes("locked/F.TXT", c.old_bytes);
    ::chmod("locked/F.TXT", 0666);
    ::chmod("locked", 0555);
    testing_support::ChildOptions options;
    options.unprivileged = true;
    options.file_size_limit = c.size_limit;
    int result = testing_support::RunInChild(
        [&] {
          std::optional<FailingFiles> failing;
          if (c.inject) failing.emplace(*c.inject, EIO);
          std::optional<os::FileFailure> failure = os::ReplaceFile(failing ? *failing : files, "locked/F.TXT", content);
          return (failure ? failure->error : 0) == c.error ? 0 : 1;
        },
        options);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes("locked/F.TXT"), c.error == 0 ? content : c.old_bytes);
    EXPECT_EQ(Listing("locked"), std::vector<std::string>{"F.TXT"});
  }
}

// The rule for directories others may write holds for the saved file and for the
// file a link leads to.
TEST_F(ReplaceFileTest, AnotherUsersFileInADirectoryOthersMayWriteIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root (chown)";
  testing_support::MakeDir("shared", 0777);
  WriteBytes("shared/THEIRS.TXT", "theirs");
  ASSERT_EQ(::chown("shared/THEIRS.TXT", testing_support::kNobody, testing_support::kNobody), 0);
  std::filesystem::create_symlink("shared/THEIRS.TXT", "MINE.TXT");
  for (const char* path : {"shared/THEIRS.TXT", "MINE.TXT"}) {
    SCOPED_TRACE(path);
    std::optional<os::FileFailure> failure = os::ReplaceFile(files, path, "mine");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->op, os::FileOp::Create);
    EXPECT_EQ(failure->error, os::kNotTrusted);
    EXPECT_EQ(ReadBytes("shared/THEIRS.TXT"), "theirs");
    EXPECT_EQ(Listing("shared"), std::vector<std::string>{"THEIRS.TXT"});
  }
}

// Nor is anything saved behind another user's directory, or link, in a directory that
// others may write: not into it, not through a link of the user's that leads there.
TEST_F(ReplaceFileTest, NothingIsSavedBehindAnotherUsersDirectoryOrLinkWhereOthersMayWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a directory to another user needs root (chown)";
  testing_support::MakeDir("shared", 01777);
  testing_support::MakeDir("shared/theirs", 0755);
  WriteBytes("shared/theirs/FILE_ID.DIZ", "theirs");
  ASSERT_EQ(::chown("shared/theirs", testing_support::kNobody, testing_support::kNobody), 0);
  ASSERT_EQ(::symlink("theirs", "shared/link"), 0);
  ASSERT_EQ(::lchown("shared/link", testing_support::kNobody, testing_support::kNobody), 0);
  std::filesystem::create_symlink("shared/theirs/FILE_ID.DIZ", "MINE.DIZ");
  for (const char* path :
       {"shared/theirs/FILE_ID.DIZ", "shared/theirs/NEW.DIZ", "shared/link/FILE_ID.DIZ", "MINE.DIZ"}) {
    SCOPED_TRACE(path);
    std::optional<os::FileFailure> failure = os::ReplaceFile(files, path, "mine");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->op, os::FileOp::Create);
    EXPECT_EQ(failure->error, os::kPathNotTrusted);
    EXPECT_EQ(ReadBytes("shared/theirs/FILE_ID.DIZ"), "theirs");
    EXPECT_EQ(Listing("shared/theirs"), std::vector<std::string>{"FILE_ID.DIZ"});
  }
}

// What interrupted saves left beside a file goes with the next save of that file:
// its temporary names that are regular files of the user's own and that no running
// save holds. Nothing else is touched: no other name of the saved file's form, and no
// name that a user or another tool gives a file, such as rsync's temporaries (the form
// earlier saves had) or a backup.
TEST_F(ReplaceFileTest, TheNextSaveRemovesWhatInterruptedSavesOfTheSameNameLeft) {
  struct Case {
    const char* name;
    std::string left;  // the name beside FILE_ID.DIZ
    std::function<void(const std::string&)> make;
    bool removed;
  };
  const auto file = [](const std::string& name) { WriteBytes(name, "new text\r\n"); };
  const Case cases[] = {
      {"a temporary of the saved name", ".FILE_ID.DIZ.talvo-aB3xY9.tmp", file, true},
      {"a temporary of another name", ".DESC.SDI.talvo-aB3xY9.tmp", file, false},
      {"five characters after the mark", ".FILE_ID.DIZ.talvo-aB3xY.tmp", file, false},
      {"seven characters after the mark", ".FILE_ID.DIZ.talvo-aB3xY9z.tmp", file, false},
      {"a character that no temporary name has", ".FILE_ID.DIZ.talvo-aB3x-9.tmp", file, false},
      {"without the end", ".FILE_ID.DIZ.talvo-aB3xY9", file, false},
      {"rsync's temporary", ".FILE_ID.DIZ.a1B2c3", file, false},
      {"the user's backup", ".FILE_ID.DIZ.backup", file, false},
      {"a link of that name", ".FILE_ID.DIZ.talvo-aB3xY9.tmp",
       [](const std::string& name) {
         WriteBytes("elsewhere", "kept");
         std::filesystem::create_symlink("elsewhere", name);
       },
       false},
      {"a directory of that name", ".FILE_ID.DIZ.talvo-aB3xY9.tmp",
       [](const std::string& name) { testing_support::MakeDir(name); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : Listing(".")) std::filesystem::remove_all(name);
    c.make(c.left);
    EXPECT_EQ(os::ReplaceFile(files, "FILE_ID.DIZ", "saved\r\n"), std::nullopt);
    EXPECT_EQ(ReadBytes("FILE_ID.DIZ"), "saved\r\n");
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(c.left)), !c.removed);
  }
}

// A temporary that another save holds is that save's new file, about to take its
// place: it stays, and so does another user's in a directory others may write.
TEST_F(ReplaceFileTest, TemporariesThatASaveHoldsOrAnotherUserOwnsStay) {
  WriteBytes(".FILE_ID.DIZ.talvo-held01.tmp", "held");
  int held = ::open(".FILE_ID.DIZ.talvo-held01.tmp", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // The save runs in a child: a lock of this process's own would not keep it out.
  EXPECT_EQ(testing_support::RunInChild([&] { return os::ReplaceFile(files, "FILE_ID.DIZ", "saved\r\n") ? 1 : 0; }), 0);
  ::close(held);
  EXPECT_EQ(ReadBytes(".FILE_ID.DIZ.talvo-held01.tmp"), "held");
  EXPECT_EQ(ReadBytes("FILE_ID.DIZ"), "saved\r\n");

  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root (chown)";
  testing_support::MakeDir("shared", 0777);
  WriteBytes("shared/.FILE_ID.DIZ.talvo-theirs.tmp", "theirs");
  ASSERT_EQ(::chown("shared/.FILE_ID.DIZ.talvo-theirs.tmp", testing_support::kNobody, testing_support::kNobody), 0);
  EXPECT_EQ(os::ReplaceFile(files, "shared/FILE_ID.DIZ", "mine\r\n"), std::nullopt);
  EXPECT_EQ(ReadBytes("shared/.FILE_ID.DIZ.talvo-theirs.tmp"), "theirs");
}

}  // namespace
