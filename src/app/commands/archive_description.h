#pragma once

#include <string>
#include <vector>

#include "os/file_system.h"

namespace talvo {

// Opens the archive a command names, to read it: what the program takes as a file
// to read (os::OpenForReading: a regular file, not another user's in a directory
// others may write). talvo edit and talvo extract take their archives through here
// alone, so that the rule for an archive operand is kept in one place.
os::ReadOpenResult OpenArchiveOperand(os::FileSystem& files, const std::string& path);

// A description file inside an archive, read through PKZIP.EXE's reader.
struct ArchiveDescription {
  enum class Outcome {
    Read,      // `member` and its `bytes`
    NotThere,  // the archive was read and holds none of the names at its root
    Refused,   // the archive or the member cannot be read, or may not be: `problem`
  } outcome = Outcome::Refused;
  std::string member;   // the entry's name as the archive stores it
  std::string bytes;    // its uncompressed bytes, at most 1 MiB (kMaxTextBytes)
  std::string problem;  // why it was refused, naming the archive as the console shows it
};

// The first of `names` (bare names such as FILE_ID.DIZ) that the archive `path`
// holds at its root, matched without regard to ASCII letter case: an entry spelt as
// named if there is one, else the first of its spellings in the archive. Entries in
// a directory ("pkg/FILE_ID.DIZ", "../FILE_ID.DIZ", "/FILE_ID.DIZ") are not at the
// root. Only a stored or deflated member of at most 1 MiB that matches its CRC-32 is
// read; an encrypted, larger or damaged one is refused.
ArchiveDescription ReadArchiveDescription(os::FileSystem& files, const std::string& path,
                                          const std::vector<std::string>& names);

}  // namespace talvo
