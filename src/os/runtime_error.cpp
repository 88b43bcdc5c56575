#include "os/runtime_error.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "os/console.h"
#include "os/paths.h"

namespace os {
namespace {

// A writer reports a failing close as a write: its data did not all arrive.
bool IsWriting(FileOp op) { return op == FileOp::Create || op == FileOp::Write; }

const char* Verb(FileOp op) {
  switch (op) {
    case FileOp::Open: return "open";
    case FileOp::Read: return "read";
    case FileOp::Create: return "create";
    case FileOp::Write: return "write";
    case FileOp::Close: return "close";
  }
  return "use";
}

// Where no handler is installed: the rescue text's lines as they are, by the same rule.
void ReportToStandardError(int, std::string_view report, std::string_view rescue) {
  std::string text(report);
  talvo::ForEachLine(rescue, [&](std::string_view line) { text += "\n" + PrintableOnStandardError(line); });
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

// A directory that is still in the file system: a removed one (the current directory,
// say) can still be looked at, but has no links left.
bool DirectoryPresent(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_nlink > 0;
}

std::string ReportLine(int number, const FileFailure& failure, std::string_view file) {
  return "Runtime error " + std::to_string(number) + ": cannot " + Verb(failure.op) + " " + std::string(file) + " (" +
         ErrorText(failure.error) + ")";
}

FailureHandler failure_handler = ReportToStandardError;

}  // namespace

std::string ErrorText(int error) {
  switch (error) {
    case kNotRegularFile: return "Not a regular file";
    case kNoProcFileSystem: return "Starting it from the descriptor it was checked by needs /proc";
    case kNotTrusted: return "Owned by another user in a directory others may write";
    case kPathNotTrusted: return "Another user's directory or link on its path, in a directory others may write";
    case kOthersMayWrite: return "Group or others may write it";
    case kAnotherUsersLink: return "Another user's link";
    default: return std::strerror(error);
  }
}

int DosErrorNumber(int error, FileOp op, std::string_view path) {
  switch (error) {
    case ENOENT: return DirectoryPresent(DirectoryPart(path)) ? 2 : 3;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return 5;
    case ENOSPC:
    case EDQUOT: return 101;
    case EIO: return IsWriting(op) ? 101 : 100;
    default: return 5;
  }
}

std::string RuntimeErrorLine(const FileFailure& failure, std::string_view file) {
  return ReportLine(DosErrorNumber(failure.error, failure.op, file), failure, file);
}

void SetFailureHandler(FailureHandler handler) { failure_handler = handler ? handler : ReportToStandardError; }

void RuntimeError(const FileFailure& failure, std::string_view file, std::string_view rescue) {
  int number = DosErrorNumber(failure.error, failure.op, file);
  failure_handler(number, PrintableOnStandardError(ReportLine(number, failure, file)), rescue);
  std::exit(number);
}

}  // namespace os
