// PKZIP.EXE for TALVO: adds files to a zip archive and sets its comment, taking PKZIP 2's
// command lines "-a [-!] ARCHIVE FILE..." and "ARCHIVE -z" and exiting with its errorlevels.
#include <zip.h>

#include <cstdio>
#include <string>
#include <vector>

#include "add_files.h"
#include "command_line.h"
#include "console.h"
#include "zip_comment.h"

namespace {

void PrintBanner() {
  std::printf("PKZIP.EXE  Create/Update Utility of TALVO  (zip work by libzip %s)\n", zip_libzip_version());
}

int Fail(const pkzip::Failure& failure) {
  std::fflush(stdout);
  pkzip::PrintLine(stderr, pkzip::FailureLine(failure));
  return failure.level;
}

int Run(const pkzip::CommandLine& line) {
  if (line.verify) std::printf("-! accepted: this archiver writes no authenticity verification.\n");
  const pkzip::MaybeFailure failure =
      line.add ? pkzip::AddFiles(line.archive, line.files) : pkzip::SetArchiveComment(line.archive);
  if (failure) return Fail(*failure);
  return pkzip::kOk;
}

}  // namespace

int main(int argc, char** argv) {
  PrintBanner();
  const auto parsed = pkzip::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* failure = std::get_if<pkzip::Failure>(&parsed)) return Fail(*failure);
  return Run(std::get<pkzip::CommandLine>(parsed));
}
