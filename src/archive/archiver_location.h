#pragma once

#include <string>

namespace talvo {

// The directory an ArchiverDir setting names: the settings directory when it is empty.
std::string ArchiverDirectory(const std::string& archiver_dir);

// The PKZIP.EXE installed with TALVO: ../lib/talvo/PKZIP.EXE from the directory of
// the running program (/proc/self/exe); empty when that cannot be told.
std::string InstalledArchiver();

// The program a run starts: ArchiverDirectory(archiver_dir)'s PKZIP.EXE when it
// holds one, else `installed` when that exists, else the former (whose start then
// fails).
struct ArchiverChoice {
  std::string program;
  bool installed = false;  // the installed one, because ArchiverDir holds none
};
ArchiverChoice ChooseArchiver(const std::string& archiver_dir, const std::string& installed);

// The console line that says an installed archiver runs in place of a missing one.
std::string InstalledArchiverLine(const ArchiverChoice& choice, const std::string& archiver_dir);

}  // namespace talvo
