/*
 * Finds a description file at the root of a ZIP archive and returns its bytes, or the reason why
 * it cannot be read. ReadArchiveDescription opens the archive and closes it again; in between,
 * ReadOpenArchive reads the layout, looks for each wanted name in turn and unpacks the first one
 * found. Failures come back as a Refused result whose text can be shown as it is.
 */
#include "app/commands/archive_description.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "app/commands/command_input.h"
#include "app/commands/command_messages.h"
#include "app/commands/zip_members.h"
#include "os/runtime_error.h"
#include "pkzip/archive_source.h"
#include "pkzip/zip_layout.h"
#include "pkzip/zip_member.h"

namespace talvo {
namespace {

// Only a to z are folded, whatever the locale: "file_id.diz" equals "FILE_ID.DIZ", while bytes
// above 0x7F have to be identical.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 'a' + 'A') : b[i];
    if (x != y) return false;
  }
  return true;
}

// The entry that stands for `name` at the root: its own spelling first.
std::optional<ZipMember> AtRoot(const std::vector<ZipMember>& members, const std::string& name) {
  std::optional<ZipMember> found;
  for (const ZipMember& member : members) {
    // The stored name is compared with its path, so "pkg/FILE_ID.DIZ" already differs in length.
    if (member.directory || !SameLetters(member.name, name)) continue;
    // Wins even over an earlier match: among "file_id.diz" and then "FILE_ID.DIZ", the second is
    // returned for FILE_ID.DIZ.
    if (member.name == name) return member;
    if (!found) found = member;
  }
  return found;
}

std::string Unread(const std::string& member, const std::string& archive, const pkzip::MemberData& data) {
  std::string what = "\"" + ShownName(member) + "\" in " + archive;
  switch (data.outcome) {
    case pkzip::MemberData::Outcome::Encrypted: return what + " is encrypted: its text cannot be read";
    case pkzip::MemberData::Outcome::UnknownMethod:
      return what + " is compressed with method " + std::to_string(data.method) +
             ", which PKZIP.EXE does not read (only stored and deflated)";
    case pkzip::MemberData::Outcome::TooLarge: return what + " holds more than 1 MiB: far more than a description";
    default: return what + " is damaged: its data cannot be read or does not match its CRC-32";
  }
}

// The outcome needs no setting, as a new ArchiveDescription starts as Refused.
ArchiveDescription Refused(std::string problem) {
  ArchiveDescription refused;
  refused.problem = std::move(problem);
  return refused;
}

ArchiveDescription ReadOpenArchive(int fd, const std::string& archive, const std::vector<std::string>& names) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Refused("cannot read " + archive + ": " + os::ErrorText(errno));
  pkzip::FileSource source(fd, static_cast<std::uint64_t>(info.st_size));
  auto layout = pkzip::ReadLayout(source, archive);
  if (!layout) return Refused(layout.error().text);
  const auto& zip = *layout;
  std::vector<ZipMember> members = ZipMembers(zip);
  // The order of `names` is their priority.
  for (const std::string& name : names) {
    std::optional<ZipMember> member = AtRoot(members, name);
    if (!member) continue;
    pkzip::MemberData data = ReadMember(source, zip, member->index, kMaxTextBytes);
    // The first name found decides: an encrypted FILE_ID.DIZ is refused, and a readable DESC.SDI
    // later in `names` is not tried instead.
    if (data.outcome != pkzip::MemberData::Outcome::Read) return Refused(Unread(member->name, archive, data));
    ArchiveDescription read;
    read.outcome = ArchiveDescription::Outcome::Read;
    read.member = member->name;
    read.bytes = std::move(data.bytes);
    return read;
  }
  ArchiveDescription none;
  none.outcome = ArchiveDescription::Outcome::NotThere;
  return none;
}

}  // namespace

os::ReadOpenResult OpenArchiveOperand(os::FileSystem& files, const std::string& path) {
  return os::OpenForReading(files, path);
}

ArchiveDescription ReadArchiveDescription(os::FileSystem& files, const std::string& path,
                                          const std::vector<std::string>& names) {
  std::string archive = ShownName(path);
  os::ReadOpenResult opened = OpenArchiveOperand(files, path);
  if (opened.outcome != os::ReadOpen::Opened)
    return Refused("cannot open " + archive + ": " + os::ErrorText(opened.error));
  ArchiveDescription description = ReadOpenArchive(opened.fd, archive, names);
  // ReadOpenArchive hands its refusals back as results, so the descriptor is closed after those as
  // well.
  files.Close(opened.fd);
  return description;
}

}  // namespace talvo
