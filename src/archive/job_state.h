#pragma once

#include <string>

namespace talvo {

// Set by the archive chooser when it is left without a choice; every later step
// of the job then does nothing.
extern bool JobCancelled;
// Full name of the chosen archive: the directory shown, with its trailing "/",
// then the entry's name.
extern std::string ArchiveName;

// The processing options, written only when the options screen is finished.
extern bool MakeDiz;
extern bool MakeSdi;
extern bool UseVerification;
extern bool AddZipComment;

// The name an archive is shown by: the part of its last path component before
// the last ".", then ".", then the part after it (a name without "." shows a lone ".").
std::string ArchiveDisplayName(const std::string& archive_name);

}  // namespace talvo
