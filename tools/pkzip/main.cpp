// PKZIP.EXE for TALVO: adds files to a zip archive and sets its comment, taking PKZIP 2's
// command lines "-a [-!] ARCHIVE FILE..." and "ARCHIVE -z" and exiting with its errorlevels.
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "add_files.h"
#include "command_line.h"
#include "console.h"
#include "talvo_version.h"
#include "zip_comment.h"

namespace {

void PrintBanner() { std::printf("PKZIP.EXE  Create/Update Utility of TALVO  (zlib %s)\n", zlibVersion()); }

int Fail(const pkzip::Failure& failure) {
  std::fflush(stdout);
  pkzip::PrintLine(stderr, pkzip::FailureLine(failure));
  return failure.level;
}

bool AsksForVersion(const std::vector<std::string>& args) {
  return args.size() == 1 && (args[0] == "--version" || args[0] == "-V");
}

// --help/-h and --version/-V, each alone on the command line: the usage follows the
// banner; the version line comes before it (see main).
bool AnswerAbout(const std::vector<std::string>& args) {
  if (AsksForVersion(args)) return true;
  if (args.size() != 1 || (args[0] != "--help" && args[0] != "-h")) return false;
  std::printf(
      "\n"
      "Usage:  PKZIP.EXE -a[!] zipfile file...   add (or freshen) files in zipfile\n"
      "        PKZIP.EXE zipfile -z              set zipfile's comment from standard input\n"
      "\n"
      "A zipfile name without an extension gets \".ZIP\". -! is accepted; no authenticity\n"
      "verification is written. Errorlevels: 0 done, 3 damaged zipfile, 4 out of memory,\n"
      "12 nothing to do, 13 zipfile not found, 14 disk full, 15 zipfile read-only,\n"
      "16 bad parameters, 18 a file cannot be opened or read, or another run kept the\n"
      "zipfile locked (PKZIP_LOCK_WAIT seconds, 30 unless set). See PKZIP.EXE(1).\n");
  return true;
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
  const std::vector<std::string> args(argv + 1, argv + argc);
  // "program (package) version" on the first line, the form help2man reads.
  if (AsksForVersion(args)) std::printf("PKZIP.EXE (TALVO) %s\n", TALVO_VERSION);
  PrintBanner();
  if (AnswerAbout(args)) return std::fflush(stdout) == 0 ? pkzip::kOk : pkzip::kDiskFull;
  const auto parsed = pkzip::ParseCommandLine(args);
  if (!parsed) return Fail(parsed.error());
  return Run(*parsed);
}
