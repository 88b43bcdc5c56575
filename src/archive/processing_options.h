#pragma once

#include <string>

namespace talvo {

// The processing options, as a finished options screen leaves them. All false until
// the first finished options screen of the run.
struct ProcessingOptions {
  bool MakeDiz = false;          // write FILE_ID.DIZ
  bool MakeSdi = false;          // write DESC.SDI
  bool UseVerification = false;  // PKZIP's authenticity-verification switch
  bool AddZipComment = false;    // set the archive comment from COMMENT.DIZ
  bool operator==(const ProcessingOptions&) const = default;
};

// The name an archive is shown by: the part of its last path component before
// the last ".", then ".", then the part after it (a name without "." shows a lone ".").
std::string ArchiveDisplayName(const std::string& archive_name);

}  // namespace talvo
