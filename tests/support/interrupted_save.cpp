#include "support/interrupted_save.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/child_process.h"
#include "support/stopping_files.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// The most calls any save may take; a save that is not done by then fails the test.
constexpr int kMostCalls = 100;
constexpr int kReadsOld = 10;
constexpr int kReadsNew = 11;
constexpr int kReadsOther = 12;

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
    if ((call.name == "create-new" || call.name == "link") && fs::path(call.arg).filename() != file)
      names.insert(fs::path(call.arg).filename());
    if (call.name == "remove") names.erase(fs::path(call.arg).filename());
    if (call.name == "rename") names.erase(fs::path(call.arg.substr(0, call.arg.find(' '))).filename());
  }
  return names;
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

}  // namespace

InterruptedSaveTest::InterruptedSaveTest()
    : log_(logs_.path() + "/calls.log"), settings_(logs_.path() + "/xdg/config") {
  ::setenv("XDG_CONFIG_HOME", settings_.c_str(), 1);
  const char* path = std::getenv("PATH");
  if (path) saved_path_ = path;
  ::unsetenv("PATH");  // TALVO.CFG is found here or in the settings directory only
}

InterruptedSaveTest::~InterruptedSaveTest() {
  if (!saved_path_.empty()) ::setenv("PATH", saved_path_.c_str(), 1);
}

std::string InterruptedSaveTest::SavedDir() const { return Case().saved_dir ? Case().saved_dir() : work_.path(); }

// The state before the save, made afresh.
void InterruptedSaveTest::Prepare() {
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
int InterruptedSaveTest::Save(int stop_after) {
  ChildOptions options;
  options.unprivileged = Case().locked;
  return RunInChild(
      [&] {
        StoppingFiles files(stop_after, log_, Case().unnamed);
        Case().save(files);
        return 0;
      },
      options);
}

// What the readers make of the files now: kReadsOld, kReadsNew or kReadsOther.
int InterruptedSaveTest::Read() {
  return RunInChild([&] {
    std::string text = Case().read();
    if (text == Case().old_text) return kReadsOld;
    if (text == Case().new_text) return kReadsNew;
    std::fprintf(stderr, "read: %s\n", text.c_str());
    return kReadsOther;
  });
}

std::set<std::string> InterruptedSaveTest::NamesBefore() const {
  std::set<std::string> names;
  if (!Case().old_bytes.empty()) names.insert(Case().file);
  return names;
}

void InterruptedSaveTest::ExpectEveryStopLeavesTheOldOrTheNewText() {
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

void InterruptedSaveTest::ExpectEachStepSyncedBeforeTheNextDependsOnIt() {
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
    if (call.name == "mkdir" || call.name == "open-tmpfile" || call.name == "create-new") {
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

}  // namespace testing_support
