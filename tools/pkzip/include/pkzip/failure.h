#pragma once

#include <optional>
#include <string>

#include "common/result.h"

namespace pkzip {

// PKZIP 2's errorlevels, the exit codes of this program.
enum Errorlevel : int {
  kOk = 0,
  kDamagedZip = 3,
  kOutOfMemory = 4,
  kNothingToDo = 12,
  kZipNotFound = 13,
  kDiskFull = 14,
  kZipReadOnly = 15,
  kBadParameters = 16,
  kCannotOpenFile = 18,
};

struct Failure {
  Errorlevel level;
  std::string text;
};

using MaybeFailure = std::optional<Failure>;

// What a step of the archiver gives back: its value, or the failure that ends the
// run with its errorlevel.
template <typename T>
using Result = talvo::Result<T, Failure>;

// "PKZIP: (W12) Nothing to do!" style line; W for the warning level 12, E otherwise.
std::string FailureLine(const Failure& failure);

// errno after a failed write or close: disk full (including the file-size limit) or not.
Failure WriteFailure(int error_number, const std::string& file);

}  // namespace pkzip
