#include "app/commands/zip_members.h"

#include <dlfcn.h>
#include <zlib.h>

#include <optional>

#include "pkzip/archive_source.h"
#include "pkzip/zip_layout.h"

namespace talvo {
namespace {

// Fields of a central directory record and of a local header.
constexpr std::size_t kFlagsField = 8;
constexpr std::size_t kMethodField = 10;
constexpr std::size_t kCrcField = 16;
constexpr std::size_t kLocalNameLengthField = 26;
constexpr std::size_t kLocalExtraLengthField = 28;
constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr int kStored = 0;
constexpr int kDeflated = 8;

// zlib, loaded the first time an archive's member is read. Only `talvo check` reads
// members, so the full-screen program and the other commands start without mapping
// the library (it was a twelfth of the main menu's resident memory).
struct Zlib {
  decltype(&::inflateInit2_) inflate_init = nullptr;
  decltype(&::inflate) inflate = nullptr;
  decltype(&::inflateEnd) inflate_end = nullptr;
  decltype(&::crc32) crc32 = nullptr;
};

template <typename Function>
bool Bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

const Zlib* LoadZlib() {
  static const std::optional<Zlib> loaded = []() -> std::optional<Zlib> {
    void* library = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    Zlib zlib;
    if (library && Bind(library, "inflateInit2_", zlib.inflate_init) && Bind(library, "inflate", zlib.inflate) &&
        Bind(library, "inflateEnd", zlib.inflate_end) && Bind(library, "crc32", zlib.crc32))
      return zlib;
    return std::nullopt;
  }();
  return loaded ? &*loaded : nullptr;
}

// Raw deflate data inflated, at most limit + 1 bytes (so that too much shows).
bool Inflate(const Zlib& zlib, const std::string& compressed, std::size_t limit, std::string& out) {
  z_stream stream{};
  if (zlib.inflate_init(&stream, -MAX_WBITS, ZLIB_VERSION, static_cast<int>(sizeof stream)) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  char buffer[16384];
  int result = Z_OK;
  while (result == Z_OK && out.size() <= limit) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = zlib.inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
  }
  zlib.inflate_end(&stream);
  return result == Z_STREAM_END || out.size() > limit;
}

// The entry's compressed data, after its local header.
bool ReadData(const pkzip::ArchiveSource& source, const pkzip::CentralEntry& entry, std::string& data) {
  std::string header(pkzip::kLocalHeaderSize, '\0');
  if (!source.Read(entry.local_offset, header.size(), header.data())) return false;
  std::uint64_t start = entry.local_offset + pkzip::kLocalHeaderSize + pkzip::Get16(header, kLocalNameLengthField) +
                        pkzip::Get16(header, kLocalExtraLengthField);
  data.assign(static_cast<std::size_t>(entry.compressed), '\0');
  return source.Read(start, data.size(), data.data());
}

}  // namespace

std::vector<ZipMember> ZipMembers(const pkzip::ZipLayout& layout) {
  std::vector<ZipMember> members;
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    std::string name(layout.entries[i].name(layout.central));
    bool directory = !name.empty() && name.back() == '/';
    members.push_back({std::move(name), i, directory});
  }
  return members;
}

MemberData ReadMember(const pkzip::ArchiveSource& source, const pkzip::ZipLayout& layout, std::size_t index,
                      std::size_t limit) {
  const pkzip::CentralEntry& entry = layout.entries[index];
  std::string_view record = std::string_view(layout.central).substr(entry.record, entry.record_size);
  MemberData member;
  member.method = pkzip::Get16(record, kMethodField);
  if (pkzip::Get16(record, kFlagsField) & kEncryptedFlag) {
    member.outcome = MemberData::Outcome::Encrypted;
  } else if (member.method != kStored && member.method != kDeflated) {
    member.outcome = MemberData::Outcome::UnknownMethod;
  } else if (entry.size > limit || entry.compressed > 2 * limit) {
    member.outcome = MemberData::Outcome::TooLarge;
  } else if (const Zlib* zlib = LoadZlib(); !zlib) {
    member.outcome = MemberData::Outcome::NoZlib;
  } else {
    std::string data;
    bool read = ReadData(source, entry, data);
    if (read && member.method == kDeflated) read = Inflate(*zlib, data, limit, member.bytes);
    if (read && member.method == kStored) member.bytes = std::move(data);
    bool sound = read && member.bytes.size() == entry.size &&
                 zlib->crc32(0, reinterpret_cast<const Bytef*>(member.bytes.data()),
                             static_cast<uInt>(member.bytes.size())) == pkzip::Get32(record, kCrcField);
    member.outcome = member.bytes.size() > limit ? MemberData::Outcome::TooLarge
                     : sound                     ? MemberData::Outcome::Read
                                                 : MemberData::Outcome::Damaged;
  }
  return member;
}

}  // namespace talvo
