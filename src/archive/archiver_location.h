#pragma once

#include <string>

#include "os/file_system.h"

namespace talvo {

// The directory an ArchiverDir setting names: the settings directory when it is empty.
std::string ArchiverDirectory(const std::string& archiver_dir);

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

// The program a run starts: ArchiverDirectory(archiver_dir)'s PKZIP.EXE when it
// holds one, else `installed` when that exists, else the former (whose start then
// fails). Both are looked at through `files`.
struct ArchiverChoice {
  std::string program;
  bool installed = false;  // the installed one, because ArchiverDir holds none
};
ArchiverChoice ChooseArchiver(os::FileSystem& files, const std::string& archiver_dir, const std::string& installed);

// The console line that says an installed archiver runs in place of a missing one.
std::string InstalledArchiverLine(const ArchiverChoice& choice, const std::string& archiver_dir);

}  // namespace talvo
