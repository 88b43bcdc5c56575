// Every save stopped after each of its file calls in turn, as a crash or SIGKILL
// stops it: what the program's own readers then make of the files is the old text
// or the new one, and no other name is left, or none once the next save is done. The log of a whole save shows that
// every step is synced before the next one depends on it, which is what keeps the
// old or the new text after a power loss as well.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/settings_dir.h"
#include "description/description_text.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"
#include "support/stopping_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::StoppingFiles;
using testing_support::WriteBytes;

// The most calls any save may take; a save that is not done by then fails the test.
constexpr int kMostCalls = 100;
constexpr int kReadsOld = 10;
constexpr int kReadsNew = 11;
constexpr int kReadsOther = 12;

// Which names other than the file's own a stop may leave.
enum class Leftover {
  kNone,            // never any
  kRightAfterLink,  // only between linking the complete file under a temporary name and the rename
  kWhileNamed,      // the temporary file, from its creation to the rename (no files without a name)
};

struct SaveCase {
  const char* name;
  const char* file;       // the name saved
  std::string old_bytes;  // the file before the save; empty: no file
  void (*save)(os::FileSystem&);
  std::string (*read)();           // what the readers make of the files, as one text
  std::string old_text, new_text;  // what read() gives before and after the save
  std::string new_bytes;           // the file after the save
  bool in_settings_dir = false;    // saved into the settings directory, else into the current one
  bool locked = false;             // the directory takes no new file; the save runs unprivileged
  bool unnamed = true;             // the file system has files without a name
  Leftover leftover = Leftover::kNone;
  const char* way = "";  // a call that shows the save went the way the case is about
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

const talvo::DescriptionLines kNewLines = {"New line one", "", "New line three"};

std::string Joined(const talvo::DescriptionLines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "|";
  return text;
}

std::string ReadDescription() {
  os::FileSystem files;
  talvo::DescriptionLines lines;
  talvo::PresetDescription(lines);
  talvo::LoadExistingDescription(files, lines);
  return Joined(lines);
}

std::string ReadConfig() {
  os::FileSystem files;
  talvo::ConfigEntryTable entries;
  std::string path = talvo::LocateConfig(files);
  talvo::LoadConfig(files, path, entries);
  return path.empty() ? "(none)"
                      : entries.ProgramDir + "|" + entries.ArchiverDir + "|" + entries.VerifyDefault + "|" +
                            entries.CommentDefault;
}

void SaveDiz(os::FileSystem& files) { talvo::WriteDescriptionFile(files, kNewLines, "FILE_ID.DIZ"); }
void SaveSdi(os::FileSystem& files) { talvo::WriteDescriptionFile(files, kNewLines, "DESC.SDI"); }
void SaveConfigHere(os::FileSystem& files) { talvo::SaveConfig(files, {".", "/pk", "Y", "N"}); }
void SaveConfigInSettingsDir(os::FileSystem& files) { talvo::SaveConfig(files, {"", "/pk", "Y", "N"}); }

const std::string kOldDiz = "Old line one\r\nOld line two\r\nOld line three\r\nOld line four\r\n";
const std::string kOldDizText = "Old line one|Old line two|Old line three|Old line four|||||||";
const std::string kPromptText = std::string(talvo::kDescriptionPrompt) + "||||||||||";
const std::string kNewDiz = "New line one\r\nNew line three\r\n";
const std::string kNewDizText = "New line one|New line three|||||||||";

std::vector<SaveCase> Cases() {
  return {
      {.name = "FILE_ID.DIZ where there was none",
       .file = "FILE_ID.DIZ",
       .old_bytes = "",
       .save = SaveDiz,
       .read = ReadDescription,
       .old_text = kPromptText,
       .new_text = kNewDizText,
       .new_bytes = kNewDiz,
       .way = "link"},
      {.name = "FILE_ID.DIZ over an old one",
       .file = "FILE_ID.DIZ",
       .old_bytes = kOldDiz,
       .save = SaveDiz,
       .read = ReadDescription,
       .old_text = kOldDizText,
       .new_text = kNewDizText,
       .new_bytes = kNewDiz,
       .leftover = Leftover::kRightAfterLink,
       .way = "link"},
      {.name = "FILE_ID.DIZ over an old one without files without a name",
       .file = "FILE_ID.DIZ",
       .old_bytes = kOldDiz,
       .save = SaveDiz,
       .read = ReadDescription,
       .old_text = kOldDizText,
       .new_text = kNewDizText,
       .new_bytes = kNewDiz,
       .unnamed = false,
       .leftover = Leftover::kWhileNamed,
       .way = "create-unique"},
      {.name = "DESC.SDI written over in place, shorter than before",
       .file = "DESC.SDI",
       .old_bytes = kOldDiz,
       .save = SaveSdi,
       .read = ReadDescription,
       .old_text = kOldDizText,
       .new_text = kNewDizText,
       .new_bytes = kNewDiz,
       .locked = true,
       .way = "truncate"},
      {.name = "TALVO.CFG written over in place, longer than before",
       .file = "TALVO.CFG",
       .old_bytes = ".\r\n/a\r\n",
       .save = SaveConfigHere,
       .read = ReadConfig,
       .old_text = ".|/a||",
       .new_text = ".|/pk|Y|N",
       .new_bytes = ".\r\n/pk\r\nY\r\nN\r\n",
       .locked = true,
       .way = "truncate"},
      {.name = "TALVO.CFG over an old one",
       .file = "TALVO.CFG",
       .old_bytes = ".\r\n/a\r\nN\r\nN\r\n",
       .save = SaveConfigHere,
       .read = ReadConfig,
       .old_text = ".|/a|N|N",
       .new_text = ".|/pk|Y|N",
       .new_bytes = ".\r\n/pk\r\nY\r\nN\r\n",
       .leftover = Leftover::kRightAfterLink,
       .way = "rename"},
      {.name = "TALVO.CFG in a settings directory not made yet",
       .file = "TALVO.CFG",
       .old_bytes = "",
       .save = SaveConfigInSettingsDir,
       .read = ReadConfig,
       .old_text = "(none)",
       .new_text = "|/pk|Y|N",
       .new_bytes = "\r\n/pk\r\nY\r\nN\r\n",
       .in_settings_dir = true,
       .way = "mkdir"},
  };
}

// One line of the log: the call and what it was made on.
struct Call {
  std::string name;
  std::string arg;
  bool failed = false;
};

std::vector<Call> ReadLog(const std::string& path) {
  std::vector<Call> calls;
  std::istringstream lines(ReadBytes(path));
  for (std::string line; std::getline(lines, line);) {
    Call call;
    call.failed = line.ends_with(" failed");
    if (call.failed) line.resize(line.size() - 7);
    std::size_t space = line.find(' ');
    call.name = line.substr(0, space);
    call.arg = space == std::string::npos ? "" : line.substr(space + 1);
    calls.push_back(call);
  }
  return calls;
}

// The names in `dir`, none when it is not there.
std::set<std::string> NamesIn(const std::string& dir) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) names.insert(entry.path().filename());
  return names;
}

// The names other than `file` that the logged calls made and did not rename or
// remove again.
std::set<std::string> TemporaryNames(const std::vector<Call>& calls, const std::string& file) {
  std::set<std::string> names;
  for (const Call& call : calls) {
    if (call.failed) continue;
    if ((call.name == "create-unique" || call.name == "link") && fs::path(call.arg).filename() != file)
      names.insert(fs::path(call.arg).filename());
    if (call.name == "remove") names.erase(fs::path(call.arg).filename());
    if (call.name == "rename") names.erase(fs::path(call.arg.substr(0, call.arg.find(' '))).filename());
  }
  return names;
}

class InterruptedSaveTest : public ::testing::TestWithParam<SaveCase> {
 protected:
  InterruptedSaveTest() : log_(logs_.path() + "/calls.log"), settings_(logs_.path() + "/xdg/config") {
    ::setenv("XDG_CONFIG_HOME", settings_.c_str(), 1);
    const char* path = std::getenv("PATH");
    if (path) saved_path_ = path;
    ::unsetenv("PATH");  // TALVO.CFG is found here or in the settings directory only
  }
  ~InterruptedSaveTest() override {
    if (!saved_path_.empty()) ::setenv("PATH", saved_path_.c_str(), 1);
  }

  const SaveCase& Case() const { return GetParam(); }

  // The directory the save writes into.
  std::string SavedDir() const { return Case().in_settings_dir ? talvo::SettingsDir() : work_.path(); }

  // The state before the save, made afresh.
  void Prepare() {
    ::chmod(work_.path().c_str(), 0777);
    for (const std::string& name : NamesIn(work_.path())) fs::remove_all(work_.path() + "/" + name);
    fs::remove_all(logs_.path() + "/xdg");
    std::remove(log_.c_str());
    if (!Case().old_bytes.empty()) {
      WriteBytes(Case().file, Case().old_bytes);
      ::chmod(Case().file, Case().locked ? 0666 : 0640);
    }
    if (Case().locked) ::chmod(work_.path().c_str(), 0555);
  }

  // Runs the save in a child that stops after `stop_after` calls (0: never); the
  // child's exit code.
  int Save(int stop_after) {
    testing_support::ChildOptions options;
    options.unprivileged = Case().locked;
    return testing_support::RunInChild(
        [&] {
          StoppingFiles files(stop_after, log_, Case().unnamed);
          Case().save(files);
          return 0;
        },
        options);
  }

  // What the readers make of the files now: kReadsOld, kReadsNew or kReadsOther.
  int Read() {
    return testing_support::RunInChild([&] {
      std::string text = Case().read();
      if (text == Case().old_text) return kReadsOld;
      if (text == Case().new_text) return kReadsNew;
      std::fprintf(stderr, "read: %s\n", text.c_str());
      return kReadsOther;
    });
  }

  std::set<std::string> NamesBefore() const {
    std::set<std::string> names;
    if (!Case().old_bytes.empty()) names.insert(Case().file);
    return names;
  }

  testing_support::ScratchDir logs_;
  testing_support::ScratchDir work_;  // the current directory
  std::string log_;
  std::string settings_;
  std::string saved_path_;
};

TEST_P(InterruptedSaveTest, EveryStopLeavesTheOldOrTheNewTextAndNoOtherName) {
  const std::set<std::string> before = NamesBefore();
  const std::set<std::string> after = {Case().file};
  bool done = false;
  for (int stop = 1; stop <= kMostCalls && !done; ++stop) {
    SCOPED_TRACE("stopped after call " + std::to_string(stop));
    Prepare();
    const int code = Save(stop);
    done = code == 0;
    ASSERT_TRUE(done || code == StoppingFiles::kStopped) << "the save ended with " << code;
    const std::vector<Call> calls = ReadLog(log_);
    ASSERT_FALSE(calls.empty());
    const std::string last = calls.back().name + " " + calls.back().arg;

    const int read = Read();
    EXPECT_TRUE(read == kReadsOld || read == kReadsNew) << "after " << last;
    if (done) {
      EXPECT_EQ(read, kReadsNew);
      EXPECT_EQ(ReadBytes(SavedDir() + "/" + Case().file), Case().new_bytes);
    }

    std::set<std::string> names = NamesIn(SavedDir());
    for (const std::string& aside : TemporaryNames(calls, Case().file)) {
      SCOPED_TRACE(aside);
      EXPECT_TRUE(aside.starts_with("." + std::string(Case().file) + ".")) << aside;
      EXPECT_NE(Case().leftover, Leftover::kNone);
      if (Case().leftover == Leftover::kRightAfterLink) {
        EXPECT_EQ(calls.back().name, "link") << "a temporary name lasts only until the rename right after the link";
        EXPECT_EQ(ReadBytes(SavedDir() + "/" + aside), Case().new_bytes) << "it holds the whole file";
      }
      names.erase(aside);
    }
    EXPECT_TRUE(names == before || names == after) << "after " << last;
    if (!done) {
      ASSERT_EQ(Save(0), 0) << "the next save, after " << last;
      EXPECT_EQ(NamesIn(SavedDir()), after) << "the next save leaves no name but the file's, after " << last;
      EXPECT_EQ(Read(), kReadsNew);
    }
  }
  EXPECT_TRUE(done) << "the save took more than " << kMostCalls << " calls";
  const std::vector<Call> calls = ReadLog(log_);
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const Call& call) { return call.name == Case().way; }))
      << "the save did not go the way the case is about";
}

// Without a trailing "/" (but "/" itself); "." for a bare name's directory.
std::string Normal(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir.empty() ? "." : dir;
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : Normal(path.substr(0, slash + 1));
}

// The rules a power loss needs, on the log of a whole save: whatever was written
// into a file is synced before the file is named, renamed or closed, and before it
// is written or cut again; every new name is followed by a sync of its directory
// before the save ends, a new directory's right away.
TEST_P(InterruptedSaveTest, EachStepIsSyncedBeforeTheNextDependsOnIt) {
  Prepare();
  ASSERT_EQ(Save(0), 0);
  std::set<std::string> unsynced;  // descriptors written since their last sync
  std::set<std::string> unsynced_dirs;
  for (const Call& call : ReadLog(log_)) {
    SCOPED_TRACE(call.name + " " + call.arg);
    if (call.name == "write-at" || call.name == "truncate" || call.name == "close") {
      EXPECT_EQ(unsynced.count(call.arg), 0u) << "the file's last change is not synced yet";
    }
    if (call.name == "link" || call.name == "rename") {
      EXPECT_TRUE(unsynced.empty()) << "a file gets its name before its data are synced";
    }
    if (call.name == "mkdir" || call.name == "open-tmpfile" || call.name == "create-unique") {
      EXPECT_TRUE(unsynced_dirs.empty()) << "a directory made is synced before anything goes into it";
    }
    if (call.name == "write" || call.name == "write-at" || call.name == "truncate") unsynced.insert(call.arg);
    if (call.name == "sync") unsynced.erase(call.arg);
    if (call.name == "mkdir" && !call.failed) unsynced_dirs.insert(ParentOf(call.arg));
    if (call.name == "link" && !call.failed) unsynced_dirs.insert(ParentOf(call.arg));
    if (call.name == "rename" && !call.failed) unsynced_dirs.insert(ParentOf(call.arg.substr(call.arg.find(' ') + 1)));
    if (call.name == "sync-dir") unsynced_dirs.erase(Normal(call.arg));
  }
  EXPECT_TRUE(unsynced.empty());
  EXPECT_TRUE(unsynced_dirs.empty()) << *unsynced_dirs.begin();
}

std::string CaseName(const ::testing::TestParamInfo<SaveCase>& info) {
  std::string name;
  for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Saves, InterruptedSaveTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
