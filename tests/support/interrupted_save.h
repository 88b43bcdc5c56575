#pragma once

// Every save stopped after each of its file calls in turn, as a crash or SIGKILL
// stops it: what the program's own readers then make of the files is the old text
// or the new one, and no other name is left, or none once the next save is done.
// The log of a whole save shows that every step is synced before the next one
// depends on it, which is what keeps the old or the new text after a power loss as
// well.
//
// A directory's test gives the cases of its saves (SaveCase) to a test of its own
// derived from InterruptedSaveTest, whose checks are the tests' bodies.

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "os/file_system.h"
#include "support/scratch_dir.h"

namespace testing_support {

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
  // The directory saved into when not the current one (the settings directory).
  std::string (*saved_dir)() = nullptr;
  bool locked = false;  // the directory takes no new file; the save runs unprivileged
  bool unnamed = true;  // the file system has files without a name
  Leftover leftover = Leftover::kNone;
  const char* way = "";  // a call that shows the save went the way the case is about
};

inline void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

class InterruptedSaveTest : public ::testing::TestWithParam<SaveCase> {
 protected:
  InterruptedSaveTest();
  ~InterruptedSaveTest() override;

  // Stops the save after each call in turn until it is done: every stop leaves the
  // old or the new text and no other name than those the case allows, and the next
  // save after it leaves the new text and no name but the file's.
  void ExpectEveryStopLeavesTheOldOrTheNewText();

  // The rules a power loss needs, on the log of a whole save: whatever was written
  // into a file is synced before the file is named, renamed or closed, and before it
  // is written or cut again; every new name is followed by a sync of its directory
  // before the save ends, a new directory's right away.
  void ExpectEachStepSyncedBeforeTheNextDependsOnIt();

 private:
  const SaveCase& Case() const { return GetParam(); }
  std::string SavedDir() const;
  void Prepare();
  int Save(int stop_after);
  int Read();
  std::set<std::string> NamesBefore() const;

  ScratchDir logs_;
  ScratchDir work_;  // the current directory
  std::string log_;
  std::string settings_;
  std::string saved_path_;
};

}  // namespace testing_support
