/*
 * Turns a path into one object that answers for either a plain description text or a zip archive,
 * judged by the content and not by the file's name. Standard input goes straight to a text source,
 * while a file is tried as a zip first and read whole only when that fails and it does not start
 * like one. An archive source keeps the descriptor until it is destroyed; in the other cases
 * OpenDescriptionSource closes it. Archive members are unpacked at the first request and kept, so
 * asking again costs no second read.
 */
#include "app/commands/description_source.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>

#include "app/commands/command_input.h"
#include "app/commands/command_messages.h"
#include "app/commands/zip_members.h"
#include "os/runtime_error.h"
#include "pkzip/archive_source.h"
#include "pkzip/zip_layout.h"
#include "pkzip/zip_member.h"

namespace talvo {
namespace {

// "up/FILE_ID.DIZ" gives "FILE_ID.DIZ", a path without a slash comes back whole, and one that ends
// in a slash gives an empty name.
std::string BaseNameOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

class TextSource : public DescriptionSource {
 public:
  TextSource(std::string name, std::string base_name, std::string bytes, std::time_t modified)
      : text_(std::move(bytes)) {
    name_ = std::move(name);
    base_name_ = std::move(base_name);
    // Taken from text_, since `bytes` has already been moved from here.
    size_ = text_.size();
    modified_ = modified;
  }
  bool is_archive() const override { return false; }
  const std::string& text() const override { return text_; }
  const std::vector<ArchiveMember>& members() const override { return members_; }
  // A text has no members, so whatever the index, the answer is a default MemberText, whose
  // outcome is Damaged and whose read() is false.
  const MemberText& Read(std::size_t /*index*/) override { return unread_; }

 private:
  std::string text_;
  std::vector<ArchiveMember> members_;
  MemberText unread_;
};

// The zip reader's view of an archive, kept open while its members are read.
class ZipSource : public DescriptionSource {
 public:
  // Takes over `fd`, which the destructor closes through `files`, so `files` must outlive this
  // object.
  ZipSource(os::FileSystem& files, int fd, const struct stat& info, pkzip::ZipLayout layout)
      : files_(files), fd_(fd), source_(fd, static_cast<std::uint64_t>(info.st_size)), layout_(std::move(layout)) {
    // Read() passes an index into members_ on to ReadMember unchanged, so this list must keep the
    // order and number of the layout's entries: no entry may be skipped here.
    for (const ZipMember& member : ZipMembers(layout_)) members_.push_back({member.name, member.directory});
  }
  ~ZipSource() override { files_.Close(fd_); }
  // A copy would close the same descriptor a second time.
  ZipSource(const ZipSource&) = delete;
  ZipSource& operator=(const ZipSource&) = delete;

  bool is_archive() const override { return true; }
  const std::string& text() const override { return no_text_; }
  const std::vector<ArchiveMember>& members() const override { return members_; }

  const MemberText& Read(std::size_t index) override {
    // Failures are kept as well as successes, so a damaged member is not tried again. Callers may
    // hold the returned reference while they read other members, because inserting into a std::map
    // does not move its existing entries.
    auto known = read_.find(index);
    if (known != read_.end()) return known->second;
    pkzip::MemberData data = ReadMember(source_, layout_, index, kMaxTextBytes);
    MemberText text;
    text.method = data.method;
    text.bytes = std::move(data.bytes);
    switch (data.outcome) {
      case pkzip::MemberData::Outcome::Read: text.outcome = MemberText::Outcome::Read; break;
      case pkzip::MemberData::Outcome::Encrypted: text.outcome = MemberText::Outcome::Encrypted; break;
      case pkzip::MemberData::Outcome::UnknownMethod: text.outcome = MemberText::Outcome::UnknownMethod; break;
      case pkzip::MemberData::Outcome::TooLarge: text.outcome = MemberText::Outcome::TooLarge; break;
      case pkzip::MemberData::Outcome::Damaged: text.outcome = MemberText::Outcome::Damaged; break;
    }
    return read_.emplace(index, std::move(text)).first->second;
  }

  // Must follow construction: until then the name is empty and the size 0.
  void Describe(std::string name, std::string base_name, const struct stat& info) {
    name_ = std::move(name);
    base_name_ = std::move(base_name);
    size_ = static_cast<std::uint64_t>(info.st_size);
    modified_ = info.st_mtime;
  }

 private:
  os::FileSystem& files_;
  int fd_;
  pkzip::FileSource source_;
  pkzip::ZipLayout layout_;
  std::vector<ArchiveMember> members_;
  std::map<std::size_t, MemberText> read_;
  std::string no_text_;
};

// Looks at the first four bytes for a local file header or, as in an archive without entries, the
// end of central directory record. A file under four bytes, or one whose start cannot be read,
// counts as no zip.
bool LooksLikeZip(const pkzip::ArchiveSource& source) {
  char start[4] = {};
  if (source.size() < sizeof start || !source.Read(0, sizeof start, start)) return false;
  std::string_view head(start, sizeof start);
  return head == std::string_view("PK\x03\x04", 4) || head == std::string_view("PK\x05\x06", 4);
}

// Never closes `fd` itself on a failure; the caller does that for an error and for a text alike.
Result<std::unique_ptr<DescriptionSource>> OpenFile(os::FileSystem& files, int fd, const std::string& path) {
  std::string name = ShownName(path);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Failed("cannot read " + name + ": " + os::ErrorText(errno));
  pkzip::FileSource source(fd, static_cast<std::uint64_t>(info.st_size));
  auto layout = pkzip::ReadLayout(source, name);
  if (layout) {
    auto archive = std::make_unique<ZipSource>(files, fd, info, std::move(*layout));
    archive->Describe(name, BaseNameOf(path), info);
    return std::unique_ptr<DescriptionSource>(std::move(archive));
  }
  // A file that starts like a zip but has no readable layout is reported with the layout's error
  // instead of being shown as text.
  if (LooksLikeZip(source)) return Failed(layout.error().text);
  std::string bytes;
  if (!ReadAll(files, fd, kMaxTextBytes, bytes)) return Failed("cannot read " + name + ": " + os::ErrorText(errno));
  // A text of exactly kMaxTextBytes is still accepted.
  if (bytes.size() > kMaxTextBytes)
    return Failed(name + " is no zip archive and holds more than 1 MiB: far more than a description");
  return std::unique_ptr<DescriptionSource>(
      std::make_unique<TextSource>(name, BaseNameOf(path), std::move(bytes), info.st_mtime));
}

}  // namespace

Result<std::unique_ptr<DescriptionSource>> OpenDescriptionSource(os::FileSystem& files, const std::string& path) {
  if (path == "-") {
    Result<CommandText> input = ReadCommandInput(files, path);
    if (!input) return Failed(input.error());
    // No file date is looked up for standard input, so the current time stands in as the
    // modification time.
    return std::unique_ptr<DescriptionSource>(std::make_unique<TextSource>(
        kStandardInputName, kStandardInputName, std::move(input->bytes), std::time(nullptr)));
  }
  os::ReadOpenResult opened = os::OpenForReading(files, path);
  if (opened.outcome != os::ReadOpen::Opened)
    return Failed("cannot open " + ShownName(path) + ": " + os::ErrorText(opened.error));
  Result<std::unique_ptr<DescriptionSource>> source = OpenFile(files, opened.fd, path);
  // An archive keeps its file open to read its members; anything else is read whole.
  if (!source || !(*source)->is_archive()) files.Close(opened.fd);
  return source;
}

}  // namespace talvo
