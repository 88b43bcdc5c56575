#include "config/config_file.h"
#include "config/settings_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/child_process.h"
#include "support/failing_files.h"
#include "support/scratch_dir.h"

namespace {

using talvo::ConfigEntryTable;
using testing_support::MakeDir;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Every test starts in an empty scratch directory with PATH unset and empty settings.
class ConfigFileTest : public ::testing::Test {
 protected:
  ConfigFileTest() {
    const char* path = std::getenv("PATH");
    if (path) saved_path_ = path;
    ::unsetenv("PATH");
  }
  ~ConfigFileTest() override {
    if (saved_path_) ::setenv("PATH", saved_path_->c_str(), 1);
  }

  std::string Full(const std::string& relative) const { return dir.path() + "/" + relative; }

  std::vector<std::string> Entries() const {
    return {ConfigEntries.ProgramDir, ConfigEntries.ArchiverDir, ConfigEntries.VerifyDefault,
            ConfigEntries.CommentDefault};
  }
  void SetEntries(const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
    ConfigEntries = {a, b, c, d};
  }

  testing_support::ScratchDir dir;
  os::FileSystem files;
  ConfigEntryTable ConfigEntries;
  std::string ConfigPath;
  std::optional<std::string> saved_path_;
};

TEST_F(ConfigFileTest, ReadsFourLinesByTheTextRules) {
  const std::string line100(100, 'p');
  const std::string line25 = "abcdefghijklmnopqrstuvwxy";
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> entries;
  } cases[] = {
      {"empty file", "", {"", "", "", ""}},
      {"four lines", "/opt/talvo\r\n/opt/pkzip\r\nY\r\nN\r\n", {"/opt/talvo", "/opt/pkzip", "Y", "N"}},
      {"two lines", "/a\r\n/b\r\n", {"/a", "/b", "", ""}},
      {"long lines cut to capacity",
       line100 + "\r\nb\r\n" + line25 + "\r\n" + line25,
       {line100.substr(0, 40), "b", line25.substr(0, 20), line25.substr(0, 20)}},
      {"LF-only ends make one line", "/a\n/b\nY\nN\n", {"/a\n/b\nY\nN\n", "", "", ""}},
      {"LF-only file longer than 40",
       std::string(30, 'a') + "\n" + std::string(30, 'b') + "\n",
       {std::string(30, 'a') + "\n" + std::string(9, 'b'), "", "", ""}},
      {"Ctrl-Z inside line 2", "/a\r\n/b\x1a/c\r\nY\r\nN\r\n", {"/a", "/b", "", ""}},
      {"lines after the fourth ignored", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", {"1", "2", "3", "4"}},
      {"any text accepted", "x\r\ny\r\nyes\r\nmaybe\r\n", {"x", "y", "yes", "maybe"}},
  };
  for (const Case& c : cases) {
    WriteBytes("TALVO.CFG", c.bytes);
    SetEntries("old1", "old2", "old3", "old4");
    ConfigPath = Full("TALVO.CFG");
    talvo::LoadConfig(files, ConfigPath, ConfigEntries);
    EXPECT_EQ(Entries(), c.entries) << c.name;
  }
}

TEST_F(ConfigFileTest, LoadWithoutPathChangesNothing) {
  WriteBytes("TALVO.CFG", "a\r\nb\r\nc\r\nd\r\n");
  SetEntries("1", "2", "3", "4");
  talvo::LoadConfig(files, ConfigPath, ConfigEntries);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(ConfigFileTest, SaveWritesExactlyTheFourLinesIntoProgramDir) {
  MakeDir("c:/UTIL");
  WriteBytes("FOUND.CFG", "found\r\n");
  ConfigPath = Full("FOUND.CFG");
  SetEntries("c:/UTIL", "c:/PKZ", "Y", "N");
  talvo::SaveConfig(files, ConfigEntries);
  EXPECT_EQ(ReadBytes("c:/UTIL/TALVO.CFG"), "c:/UTIL\r\nc:/PKZ\r\nY\r\nN\r\n");
  EXPECT_EQ(ReadBytes("c:/UTIL/TALVO.CFG").size(), 23u);
  EXPECT_EQ(ReadBytes("FOUND.CFG"), "found\r\n");
}

TEST_F(ConfigFileTest, SavePathIsProgramDirPlusNameUsedAsItStands) {
  struct Case {
    const char* program_dir;
    std::string path;
  } cases[] = {{"/opt/talvo", "/opt/talvo/TALVO.CFG"},
               {"", talvo::SettingsDir() + "/TALVO.CFG"},  // empty: the settings directory
               {"/opt/talvo/", "/opt/talvo//TALVO.CFG"},
               {"rel", "rel/TALVO.CFG"}};
  for (const Case& c : cases) {
    ConfigEntries.ProgramDir = c.program_dir;
    EXPECT_EQ(talvo::ConfigSavePath(ConfigEntries), c.path);
  }
}

TEST_F(ConfigFileTest, EmptyEntriesSaveAsEmptyLinesAndFullEntriesReadBackWhole) {
  MakeDir("prog");
  const std::string dir40 = "/" + std::string(39, 'd');
  SetEntries(Full("prog/"), dir40, "", "");
  ConfigEntries.ProgramDir = "prog/";
  talvo::SaveConfig(files, ConfigEntries);
  EXPECT_EQ(ReadBytes("prog/TALVO.CFG"), "prog/\r\n" + dir40 + "\r\n\r\n\r\n");
  ConfigEntries = {};
  ConfigPath = Full("prog/TALVO.CFG");
  talvo::LoadConfig(files, ConfigPath, ConfigEntries);
  EXPECT_EQ(ConfigEntries.ArchiverDir, dir40);
}

TEST_F(ConfigFileTest, SearchTakesCurrentDirectoryThenPathEntriesInOrder) {
  for (const char* d : {"p1", "p2", "p3", "MixedCase", ".hidden", "cfgdir", "sub"}) MakeDir(d);
  for (const char* f : {"p2/TALVO.CFG", "p3/TALVO.CFG", "MixedCase/TALVO.CFG", ".hidden/TALVO.CFG"})
    WriteBytes(f, "x\r\n");
  MakeDir("cfgdir/TALVO.CFG");
  std::filesystem::create_symlink("nowhere", "p1/TALVO.CFG");
  struct Case {
    const char* name;
    std::optional<std::string> path_env;  // none: PATH unset
    bool file_in_cwd;
    std::string found;
  } cases[] = {
      {"PATH unset, nothing here", std::nullopt, false, ""},
      {"PATH unset, file here", std::nullopt, true, Full("TALVO.CFG")},
      {"current directory first", "p2", true, Full("TALVO.CFG")},
      {"first PATH entry with the file", "p1:p3:p2", false, Full("p3/TALVO.CFG")},
      {"entry ending in a slash", "p2/", false, Full("p2/TALVO.CFG")},
      {"dot steps resolved", "sub/../p2", false, Full("p2/TALVO.CFG")},
      {"absolute entry", dir.path() + "/p3", false, Full("p3/TALVO.CFG")},
      {"directory named TALVO.CFG passed over", "cfgdir:p2", false, Full("p2/TALVO.CFG")},
      {"empty entries and a dangling link", "::p1", false, ""},
      {"letters keep their case", "MixedCase", false, Full("MixedCase/TALVO.CFG")},
      {"hidden directory searched", ".hidden", false, Full(".hidden/TALVO.CFG")},
  };
  for (const Case& c : cases) {
    if (c.path_env) ::setenv("PATH", c.path_env->c_str(), 1);
    else ::unsetenv("PATH");
    if (c.file_in_cwd) WriteBytes("TALVO.CFG", "here\r\n");
    else std::filesystem::remove("TALVO.CFG");
    ConfigPath = "stale";
    ConfigPath = talvo::LocateConfig(files);
    EXPECT_EQ(ConfigPath, c.found) << c.name;
  }
}

TEST_F(ConfigFileTest, AnotherUsersFileInADirectoryOthersMayWriteIsPassedOver) {
  MakeDir("onpath");
  WriteBytes("onpath/TALVO.CFG", "x\r\n");
  ::setenv("PATH", Full("onpath").c_str(), 1);
  struct Case {
    const char* name;
    mode_t dir_mode;
    bool link;
    bool of_other;
    bool found_here;
  } cases[] = {
      {"own file in a shared directory", 01777, false, false, true},
      {"own link in a shared directory", 01777, true, false, true},
      {"another user's file in a shared directory", 01777, false, true, false},
      {"another user's link in a shared directory", 01777, true, true, false},
      {"another user's file in a directory its group may write", 0775, false, true, false},
      {"another user's link in a directory anyone may write, not sticky", 0777, true, true, false},
      {"another user's file in a directory only its owner may write", 0755, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeDir("here", c.dir_mode);
    WriteBytes("real.cfg", "x\r\n");
    if (c.link) std::filesystem::create_symlink("../real.cfg", "here/TALVO.CFG");
    else WriteBytes("here/TALVO.CFG", "x\r\n");
    bool made = !c.of_other || (::geteuid() == 0 && ::lchown("here/TALVO.CFG", 65534, 65534) == 0);
    ::chmod("here", c.dir_mode);
    if (made) {
      std::filesystem::current_path("here");
      ConfigPath = talvo::LocateConfig(files);
      std::filesystem::current_path("..");
      EXPECT_EQ(ConfigPath, c.found_here ? Full("here/TALVO.CFG") : Full("onpath/TALVO.CFG"));
    } else {
      std::printf("not run without root: %s\n", c.name);
    }
    std::filesystem::remove_all("here");
  }
}

TEST_F(ConfigFileTest, ReadOnlyFileIsFoundAndRead) {
  WriteBytes("TALVO.CFG", "/ro\r\n/pk\r\nN\r\nY\r\n");
  ::chmod("TALVO.CFG", 0444);
  int result = testing_support::RunUnprivileged([this] {
    ConfigPath = talvo::LocateConfig(files);
    talvo::LoadConfig(files, ConfigPath, ConfigEntries);
    return ConfigEntries.ProgramDir == "/ro" && ConfigEntries.CommentDefault == "Y" ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
}

using ConfigFileDeathTest = ConfigFileTest;

TEST_F(ConfigFileDeathTest, SaveFailuresEndTheProgramWithTheirNumber) {
  MakeDir("ro");
  WriteBytes("ro/TALVO.CFG", "old\r\n");
  ::chmod("ro/TALVO.CFG", 0444);
  MakeDir("dir/TALVO.CFG");
  MakeDir("full");
  WriteBytes("full/TALVO.CFG", "old\r\n");
  struct Case {
    const char* name;
    const char* program_dir;
    bool unprivileged;
    bool disk_full;
    int code;
    const char* report;
  } cases[] = {
      {"missing ProgramDir", "absent", false, false, 3,
       "cannot create absent/TALVO\\.CFG \\(No such file or directory\\)"},
      {"read-only file", "ro", true, false, 5, "cannot create ro/TALVO\\.CFG \\(Permission denied\\)"},
      {"directory of that name", "dir", false, false, 5, "cannot create dir/TALVO\\.CFG \\(Is a directory\\)"},
      {"disk full", "full", false, true, 101, "cannot write full/TALVO\\.CFG \\(No space left on device\\)"},
  };
  for (const Case& c : cases) {
    ConfigEntries = {c.program_dir, "/pk", "Y", "N"};
    std::string expected = std::string("^Runtime error ") + std::to_string(c.code) + ": " + c.report + "\n$";
    EXPECT_EXIT(
        {
          if (c.unprivileged) testing_support::DropPrivileges();
          std::optional<testing_support::FailingFiles> full;
          if (c.disk_full) full.emplace(testing_support::FailingFiles::kWrite, ENOSPC);
          talvo::SaveConfig(full ? *full : files, ConfigEntries);
        },
        ::testing::ExitedWithCode(c.code), expected)
        << c.name;
  }
  EXPECT_EQ(ReadBytes("ro/TALVO.CFG"), "old\r\n");
  EXPECT_EQ(ReadBytes("full/TALVO.CFG"), "old\r\n");
  EXPECT_EQ(testing_support::Listing("full"), std::vector<std::string>{"TALVO.CFG"});
  EXPECT_TRUE(std::filesystem::is_directory("dir/TALVO.CFG"));
}

TEST_F(ConfigFileDeathTest, LoadFailuresEndTheProgramWithTheirNumber) {
  WriteBytes("TALVO.CFG", "a\r\n");
  ConfigPath = Full("TALVO.CFG");
  EXPECT_EXIT(
      {
        testing_support::FailingFiles failing(testing_support::FailingFiles::kRead, EIO);
        talvo::LoadConfig(failing, ConfigPath, ConfigEntries);
      },
      ::testing::ExitedWithCode(100), "^Runtime error 100: cannot read .*/TALVO\\.CFG \\(Input/output error\\)\n$");
  ::chmod("TALVO.CFG", 0);
  EXPECT_EXIT(
      {
        testing_support::DropPrivileges();
        talvo::LoadConfig(files, ConfigPath, ConfigEntries);
      },
      ::testing::ExitedWithCode(5), "^Runtime error 5: cannot open .*/TALVO\\.CFG \\(Permission denied\\)\n$");
  ConfigPath = Full("GONE.CFG");
  EXPECT_EXIT(talvo::LoadConfig(files, ConfigPath, ConfigEntries), ::testing::ExitedWithCode(2),
              "^Runtime error 2: cannot open ");
}

}  // namespace
