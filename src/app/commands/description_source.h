#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "os/file_system.h"

namespace talvo {

// An entry of an archive, as PKZIP.EXE's reader lists it.
struct ArchiveMember {
  std::string name;  // as stored, "/" between directories
  bool directory = false;
};

// What reading an archive's member gave.
struct MemberText {
  enum class Outcome {
    Read,
    Encrypted,
    UnknownMethod,  // neither stored nor deflated: `method`
    TooLarge,       // more than kMaxTextBytes
    Damaged,        // unreadable, or its CRC-32 differs
  } outcome = Outcome::Damaged;
  int method = 0;
  std::string bytes;

  bool read() const { return outcome == Outcome::Read; }
};

// A FILE that `talvo check` or `talvo show` was given: the text of a description
// file, or a zip archive (told apart by their content) whose members are read when
// asked for. The one place those commands reach the zip reader.
class DescriptionSource {
 public:
  virtual ~DescriptionSource() = default;

  // The name for messages and findings, shown for the console ("<stdin>" for -).
  const std::string& name() const { return name_; }
  // The file's own name without its directories, as a BBS lists the upload.
  const std::string& base_name() const { return base_name_; }
  std::uint64_t size() const { return size_; }
  std::time_t modified() const { return modified_; }

  virtual bool is_archive() const = 0;
  // A description file's bytes; empty for an archive.
  virtual const std::string& text() const = 0;
  // An archive's entries in central directory order; empty for a text.
  virtual const std::vector<ArchiveMember>& members() const = 0;
  // The uncompressed bytes of members()[index], read once and kept.
  virtual const MemberText& Read(std::size_t index) = 0;

 protected:
  std::string name_;
  std::string base_name_;
  std::uint64_t size_ = 0;
  std::time_t modified_ = 0;
};

// Opens `path` ("-": standard input) as every file the program reads. Nothing, with
// a message on standard error saying why, when it cannot be read, holds more than
// 1 MiB without being an archive, or starts as a zip archive that cannot be read.
Result<std::unique_ptr<DescriptionSource>> OpenDescriptionSource(os::FileSystem& files, const std::string& path);

}  // namespace talvo
