#pragma once

#include <string>

#include "os/file_system.h"
#include "os/process.h"

namespace talvo {

// The directory an ArchiverDir setting names: the settings directory when it is empty.
std::string ArchiverDirectory(const std::string& archiver_dir);

// The PKZIP.EXE an ArchiverDir setting names: ArchiverDirectory(archiver_dir) +
// "/PKZIP.EXE", uncut.
std::string ArchiverPath(const std::string& archiver_dir);

// The PKZIP.EXE installed with TALVO, the first of these that is a regular file (as
// `files` tells): ../libexec/talvo/PKZIP.EXE from the directory of `running_program`
// (when it is not empty), then `build_known`, the path the build installs it to.
// Empty when neither is.
std::string FindInstalledArchiver(os::FileSystem& files, const std::string& running_program,
                                  const std::string& build_known);

// FindInstalledArchiver for this process: the running program is the real path of
// its binary (os::RunningProgram, so a link to it elsewhere still finds what was
// installed beside it), and the installed path is the one this build was configured
// with. The latter still holds without /proc or with `talvo` copied elsewhere.
std::string InstalledArchiver(os::FileSystem& files);

// The program the runs of one job (or of one `talvo add`) start, chosen once, before
// the first run, and started from what was found then (os::CheckedProgram): the line
// that says which archiver runs and every run name the same file.
struct ArchiverChoice {
  os::CheckedProgram program;
  bool installed = false;  // the installed one, because ArchiverDir holds none
};

// ArchiverPath(archiver_dir) when the walk by the rules for shared directories finds
// a regular file there, or one that the rules refuse (refused, and the line says why,
// where it would run); else `installed_archiver` when it is one of those; else the
// former (whose start then fails, saying why).
ArchiverChoice ChooseArchiver(const std::string& archiver_dir, const std::string& installed_archiver);

// The console line that says an installed archiver runs in place of a missing one.
std::string InstalledArchiverLine(const ArchiverChoice& choice, const std::string& archiver_dir);

}  // namespace talvo
