#include "config/settings_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::MakeDir;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Sets (or unsets, for nullopt) an environment variable for the test's lifetime.
class EnvSetting {
 public:
  EnvSetting(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~EnvSetting() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Each test in an empty scratch directory, PATH unset, the settings directory under
// it (not yet there).
class SettingsDirTest : public ::testing::Test {
 protected:
  SettingsDirTest()
      : path_("PATH", std::nullopt),
        home_("HOME", dir.path() + "/home"),
        xdg_("XDG_CONFIG_HOME", dir.path() + "/xdg/config") {}

  std::string Settings() const { return dir.path() + "/xdg/config/talvo"; }

  testing_support::ScratchDir dir;
  EnvSetting path_, home_, xdg_;
  os::FileSystem files;
  std::string ConfigPath;
  talvo::ConfigEntryTable ConfigEntries;
};

TEST_F(SettingsDirTest, XdgConfigHomeWhenAbsoluteElseHomeConfig) {
  struct Case {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string dir;
  } cases[] = {
      {"/x/conf", "/h", "/x/conf/talvo"},
      {"/x/conf/", "/h", "/x/conf/talvo"},
      {std::nullopt, "/h", "/h/.config/talvo"},
      {"", "/h/", "/h/.config/talvo"},
      {"relative/conf", "/h", "/h/.config/talvo"},  // a relative one is ignored
      {"/", "/h", "/talvo"},
  };
  for (const Case& c : cases) {
    EnvSetting xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(talvo::SettingsDir(), c.dir) << c.xdg.value_or("(unset)") << " " << c.home.value_or("(unset)");
  }
}

TEST_F(SettingsDirTest, EmptyProgramDirSavesThereCreatingItMode700) {
  // As an ordinary user too: the settings directory is the place anyone can write.
  int result = testing_support::RunUnprivileged([this] {
    ::umask(0);
    ConfigEntries = {"", "/pk", "Y", "N"};
    talvo::SaveConfig(files, ConfigEntries);
    bool saved = ReadBytes(Settings() + "/TALVO.CFG") == "\r\n/pk\r\nY\r\nN\r\n";
    bool private_dirs = ModeOf(Settings()) == 0700 && ModeOf(dir.path() + "/xdg/config") == 0700;
    return (saved ? 0 : 1) | (private_dirs ? 0 : 2);
  });
  EXPECT_EQ(result, 0) << "1: file not saved there, 2: directories not mode 700";
  EXPECT_EQ(talvo::ConfigSavePath(ConfigEntries), Settings() + "/TALVO.CFG");
}

TEST_F(SettingsDirTest, ExistingSettingsDirectoryKeepsItsMode) {
  MakeDir(Settings(), 0755);
  ConfigEntries = {"", "", "", ""};
  talvo::SaveConfig(files, ConfigEntries);
  EXPECT_EQ(ReadBytes(Settings() + "/TALVO.CFG"), "\r\n\r\n\r\n\r\n");
  EXPECT_EQ(ModeOf(Settings()), 0755u);
}

TEST_F(SettingsDirTest, FoundThereNextRunFromAnotherDirectoryAfterCwdAndPath) {
  ConfigEntries = {"", "/pk", "N", "Y"};
  talvo::SaveConfig(files, ConfigEntries);
  MakeDir("elsewhere");
  MakeDir("onpath");
  ASSERT_EQ(::chdir("elsewhere"), 0);
  ConfigEntries = {};
  ConfigPath = talvo::LocateConfig(files);
  EXPECT_EQ(ConfigPath, Settings() + "/TALVO.CFG");
  talvo::LoadConfig(files, ConfigPath, ConfigEntries);
  EXPECT_EQ(ConfigEntries.ArchiverDir, "/pk");
  EXPECT_EQ(ConfigEntries.CommentDefault, "Y");

  // The current directory and PATH still come first.
  WriteBytes(dir.path() + "/onpath/TALVO.CFG", "path\r\n");
  {
    EnvSetting path("PATH", dir.path() + "/onpath");
    ConfigPath = talvo::LocateConfig(files);
    EXPECT_EQ(ConfigPath, dir.path() + "/onpath/TALVO.CFG");
    WriteBytes("TALVO.CFG", "here\r\n");
    ConfigPath = talvo::LocateConfig(files);
    EXPECT_EQ(ConfigPath, dir.path() + "/elsewhere/TALVO.CFG");
  }
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
}

TEST_F(SettingsDirTest, NoSettingsDirectoryMeansNoFileAndNothingCreated) {
  ConfigPath = talvo::LocateConfig(files);
  EXPECT_EQ(ConfigPath, "");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/xdg"));
}

using SettingsDirDeathTest = SettingsDirTest;

TEST_F(SettingsDirDeathTest, TypedDirectoriesStillFailAndNeverFallBack) {
  MakeDir("ro", 0555);
  struct Case {
    const char* name;
    const char* program_dir;
    int code;
    const char* report;
  } cases[] = {
      {"missing", "absent", 3, "cannot create absent/TALVO\\.CFG \\(No such file or directory\\)"},
      {"read-only", "ro", 5, "cannot create ro/TALVO\\.CFG \\(Permission denied\\)"},
  };
  for (const Case& c : cases) {
    ConfigEntries = {c.program_dir, "/pk", "Y", "N"};
    EXPECT_EXIT(
        {
          testing_support::DropPrivileges();
          talvo::SaveConfig(files, ConfigEntries);
        },
        ::testing::ExitedWithCode(c.code),
        std::string("^Runtime error ") + std::to_string(c.code) + ": " + c.report + "\n$")
        << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/xdg"));
}

TEST_F(SettingsDirDeathTest, SettingsDirectoryThatCannotBeMadeEndsWithItsError) {
  WriteBytes("plain", "a file, not a directory\n");
  MakeDir("locked", 0555);
  struct Case {
    std::string xdg;
    int code;
    std::string report;
  } cases[] = {
      {dir.path() + "/plain/config", 3, "cannot create .*/plain \\(Not a directory\\)"},
      {dir.path() + "/locked/config", 5, "cannot create .*/locked/config \\(Permission denied\\)"},
  };
  for (const Case& c : cases) {
    EnvSetting xdg("XDG_CONFIG_HOME", c.xdg);
    ConfigEntries = {"", "", "", ""};
    EXPECT_EXIT(
        {
          testing_support::DropPrivileges();
          talvo::SaveConfig(files, ConfigEntries);
        },
        ::testing::ExitedWithCode(c.code), "^Runtime error " + std::to_string(c.code) + ": " + c.report + "\n$")
        << c.xdg;
  }
}

// The settings directory has to be the user's own: one that group or others may
// write, or that another user could have put there, is not searched and not saved
// into; the save ends with a report that says why.
TEST_F(SettingsDirDeathTest, ASettingsDirectoryOthersCouldHaveFilledIsNotUsed) {
  struct Case {
    const char* name;
    mode_t mode;         // the settings directory's mode
    bool link;           // the settings directory is a link to a directory beside it
    bool of_other;       // the settings directory (or the link) is nobody's
    mode_t parent_mode;  // the mode of the directory holding it
    const char* reason;  // empty: it is used
  } cases[] = {
      {"its group may write it", 0770, false, false, 0700, "Group or others may write it"},
      {"anyone may write it", 0777, false, false, 0700, "Group or others may write it"},
      {"anyone may write it, sticky", 01777, false, false, 0700, "Group or others may write it"},
      {"another user's link", 0700, true, true, 0700, "Another user's link"},
      {"another user's directory in a directory anyone may write", 0700, false, true, 01777,
       "Owned by another user in a directory others may write"},
      {"the user's own link to a private directory", 0700, true, false, 0700, ""},
      {"the user's own directory in a directory anyone may write", 0700, false, false, 01777, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.of_other && ::geteuid() != 0) {
      std::printf("not run without root: %s\n", c.name);
      continue;
    }
    std::filesystem::remove_all(dir.path() + "/xdg");
    const std::string real = c.link ? dir.path() + "/xdg/config/real" : Settings();
    MakeDir(real, c.mode);
    WriteBytes(real + "/TALVO.CFG", "old\r\n");
    if (c.link) {
      ASSERT_EQ(::symlink(real.c_str(), Settings().c_str()), 0);
    }
    if (c.of_other) {
      ASSERT_EQ(::lchown(Settings().c_str(), testing_support::kNobody, testing_support::kNobody), 0);
    }
    ::chmod((dir.path() + "/xdg/config").c_str(), c.parent_mode);
    const bool used = std::string(c.reason).empty();

    EXPECT_EQ(talvo::LocateConfig(files), used ? Settings() + "/TALVO.CFG" : "");
    ConfigEntries = {"", "/pk", "Y", "N"};
    if (used) {
      talvo::SaveConfig(files, ConfigEntries);
      EXPECT_EQ(ReadBytes(real + "/TALVO.CFG"), "\r\n/pk\r\nY\r\nN\r\n");
    } else {
      EXPECT_EXIT(talvo::SaveConfig(files, ConfigEntries), ::testing::ExitedWithCode(5),
                  "^Runtime error 5: cannot create .*/xdg/config/talvo \\(" + std::string(c.reason) + "\\)\n$");
      EXPECT_EQ(ReadBytes(real + "/TALVO.CFG"), "old\r\n");
    }
  }
}

}  // namespace
