/*
 * Extracts one entry into memory and reports an outcome for it. ReadMember first turns entries
 * away by their recorded flags, method and sizes, before it allocates anything; then it reads the
 * compressed bytes, inflates them through zlib or moves them over as they are, and compares size
 * and CRC-32. The limit is tested on the recorded sizes and again on the real output.
 */
#include "pkzip/zip_member.h"

#include <zlib.h>

namespace pkzip {
namespace {

// Raw deflate data inflated, at most limit + 1 bytes (so that too much shows).
bool Inflate(const std::string& compressed, std::size_t limit, std::string& out) {
  z_stream stream{};
  // Negative window bits make zlib expect raw deflate data, with no zlib header or checksum around
  // it.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  char buffer[16384];
  int result = Z_OK;
  // Data cut short ends the loop as well: with no input left, inflate returns Z_BUF_ERROR.
  while (result == Z_OK && out.size() <= limit) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
  }
  inflateEnd(&stream);
  // Output past the limit counts as success, so that ReadMember can tell TooLarge from Damaged.
  return result == Z_STREAM_END || out.size() > limit;
}

}  // namespace

MemberData ReadMember(const ArchiveSource& source, const CentralEntry& entry, std::size_t limit) {
  MemberData member;
  member.method = entry.method;
  if (entry.encrypted()) {
    member.outcome = MemberData::Outcome::Encrypted;
    return member;
  }
  if (entry.method != kStored && entry.method != kDeflated) {
    member.outcome = MemberData::Outcome::UnknownMethod;
    return member;
  }
  // Data of at most `limit` bytes takes hardly more than that compressed.
  if (entry.size > limit || entry.compressed > 2 * std::uint64_t{limit}) {
    member.outcome = MemberData::Outcome::TooLarge;
    return member;
  }
  std::string data(static_cast<std::size_t>(entry.compressed), '\0');
  bool read = source.Read(entry.data_offset, data.size(), data.data());
  if (read && entry.method == kDeflated) read = Inflate(data, limit, member.bytes);
  if (read && entry.method == kStored) member.bytes = std::move(data);
  const bool sound = read && member.bytes.size() == entry.size &&
                     crc32(0, reinterpret_cast<const Bytef*>(member.bytes.data()),
                           static_cast<uInt>(member.bytes.size())) == entry.crc;
  // The limit comes first because output stopped there fails the size check too.
  member.outcome = member.bytes.size() > limit ? MemberData::Outcome::TooLarge
                   : sound                     ? MemberData::Outcome::Read
                                               : MemberData::Outcome::Damaged;
  if (member.outcome != MemberData::Outcome::Read) member.bytes.clear();
  return member;
}

}  // namespace pkzip
