#pragma once

#include <string>

namespace talvo {

// The directory ArchiverDir names: the settings directory when it is empty.
std::string ArchiverDirectory();

// The PKZIP.EXE installed with TALVO: ../lib/talvo/PKZIP.EXE from the directory of
// the running program (/proc/self/exe), or the path set for tests.
std::string InstalledArchiver();
// Tests: takes the place of the installed archiver; empty goes back to the real one.
void SetInstalledArchiverForTests(std::string path);

// The program a run starts: ArchiverDirectory()'s PKZIP.EXE when it holds one, else
// the installed one when that exists, else the former (whose start then fails).
struct ArchiverChoice {
  std::string program;
  bool installed = false;  // the installed one, because ArchiverDir holds none
};
ArchiverChoice ChooseArchiver();

// The console line that says an installed archiver runs in place of a missing one.
std::string InstalledArchiverLine(const ArchiverChoice& choice);

}  // namespace talvo
