#include "archive/archiver_location.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_dir.h"

namespace {

using testing_support::MakeDir;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

// A scratch tree with an installation in usr (usr/bin/talvo beside
// usr/libexec/talvo/PKZIP.EXE), a copy of the program in copy/bin without anything
// beside it, and the path a build was configured with in opt.
TEST(InstalledArchiver, BesideTheRunningProgramThenWhereTheBuildInstallsIt) {
  enum class Beside { kNone, kFile, kDirectory };
  struct Case {
    const char* name;
    const char* running_program;  // relative to the scratch tree; "" as without /proc
    Beside beside;                // what usr/libexec/talvo/PKZIP.EXE is
    bool build_known_exists;      // opt/libexec/talvo/PKZIP.EXE
    const char* found;            // relative to the scratch tree; "" for none
  } cases[] = {
      {"beside the program comes first", "usr/bin/talvo", Beside::kFile, true, "usr/libexec/talvo/PKZIP.EXE"},
      {"beside the program alone", "usr/bin/talvo", Beside::kFile, false, "usr/libexec/talvo/PKZIP.EXE"},
      {"the program copied elsewhere", "copy/bin/talvo", Beside::kFile, true, "opt/libexec/talvo/PKZIP.EXE"},
      {"the running program unknown", "", Beside::kFile, true, "opt/libexec/talvo/PKZIP.EXE"},
      {"a directory beside is no program", "usr/bin/talvo", Beside::kDirectory, true, "opt/libexec/talvo/PKZIP.EXE"},
      {"neither, copied", "copy/bin/talvo", Beside::kFile, false, ""},
      {"neither, unknown", "", Beside::kNone, false, ""},
      {"neither, a directory beside", "usr/bin/talvo", Beside::kDirectory, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir scratch;
    const std::string tree = scratch.path() + "/";
    for (const char* dir : {"usr/bin", "usr/libexec/talvo", "copy/bin", "opt/libexec/talvo"}) MakeDir(tree + dir);
    for (const char* program : {"usr/bin/talvo", "copy/bin/talvo"}) WriteBytes(tree + program, "#!/bin/sh\n");
    if (c.beside == Beside::kFile) WriteBytes(tree + "usr/libexec/talvo/PKZIP.EXE", "#!/bin/sh\n");
    if (c.beside == Beside::kDirectory) MakeDir(tree + "usr/libexec/talvo/PKZIP.EXE");
    const std::string build_known = tree + "opt/libexec/talvo/PKZIP.EXE";
    if (c.build_known_exists) WriteBytes(build_known, "#!/bin/sh\n");

    const std::string running = *c.running_program ? tree + c.running_program : std::string();
    const std::string expected = *c.found ? tree + c.found : std::string();
    os::FileSystem files;
    EXPECT_EQ(talvo::FindInstalledArchiver(files, running, build_known), expected);
  }
}

}  // namespace
