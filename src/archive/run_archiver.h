#pragma once

#include <string>
#include <vector>

#include "os/process.h"

namespace talvo {

// Adds the written description file(s) to ArchiveName with PKZIP.EXE from
// ArchiverDir (the installed one when ArchiverDir holds none, see
// archive/archiver_location.h), then sets the archive comment from COMMENT.DIZ when
// AddZipComment is on.
void RunArchiver();

// One start of the archiver, built from the current settings and options.
struct ArchiverRun {
  std::string program;              // ArchiverPath
  std::string params;               // the parameter text, as a command line holds it
  std::vector<std::string> args;    // the same pieces, one argument each, uncut
  std::string stdin_file;           // empty: standard input is left as it is
};

inline constexpr std::size_t kCommandCapacity = 255;

// "-! " with UseVerification, else empty.
std::string VerifySwitch();
// ArchiverDir + "/PKZIP.EXE".
std::string ArchiverPath();
// Adds one description file of the current directory: "-a " + VerifySwitch + ArchiveName + " " + file.
ArchiverRun AddFileRun(const std::string& file_name);
// ArchiveName + " -z < " + ArchiverDir + "/COMMENT.DIZ": the archiver reads the
// comment from that file as its standard input.
ArchiverRun CommentRun();

// Where RunArchiver starts its programs; nullptr goes back to starting them for real.
void UseProgramStarter(os::ProgramStarter* starter);

}  // namespace talvo
