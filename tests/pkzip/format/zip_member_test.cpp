// One entry's data read through the layout, from archives written here with the
// format's own records: what comes back for each kind of entry.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <variant>

#include "pkzip/archive_source.h"
#include "pkzip/zip_layout.h"
#include "pkzip/zip_member.h"
#include "pkzip/zip_records.h"
#include "support/case_name.h"

namespace {

using Outcome = pkzip::MemberData::Outcome;

constexpr std::size_t kLimit = 64;
const std::string kText = "A description of twenty-eight bytes\r\n";

std::uint32_t Crc(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string RawDeflate(const std::string& bytes) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// An entry holding `data` as `stored` bytes, with its header fields as given.
struct Member {
  const char* name;
  std::string data;
  std::string stored;
  std::uint16_t method;
  std::uint16_t flags;
  std::uint32_t crc;
  Outcome outcome;
};

void PrintTo(const Member& member, std::ostream* out) { *out << member.name; }

// A one-entry archive behind a small stub, so that the data does not start where the
// central record's offset alone would put it.
std::string Archive(const Member& member) {
  pkzip::EntryHeader entry;
  entry.name = "FILE_ID.DIZ";
  entry.flags = member.flags;
  entry.method = member.method;
  entry.crc = member.crc;
  entry.compressed = member.stored.size();
  entry.size = member.data.size();
  entry.offset = 5;
  std::string archive = "stub!" + pkzip::LocalHeader(entry) + member.stored;
  std::string central;
  pkzip::AppendCentralRecord(entry, central);
  const std::uint64_t central_offset = archive.size();
  return archive + central + pkzip::EndRecords(1, central.size(), central_offset, "");
}

class pkzip_format_member : public testing::TestWithParam<Member> {};

TEST_P(pkzip_format_member, GivesTheDataOrSaysWhyNot) {
  const Member& member = GetParam();
  const std::string bytes = Archive(member);
  const pkzip::MemorySource source(bytes);
  auto read = pkzip::ReadLayout(source, "MEMBER.ZIP");
  ASSERT_TRUE(read.ok()) << read.error().text;
  const pkzip::CentralEntry& entry = read->entries.at(0);
  EXPECT_EQ(entry.data_offset, bytes.size() - member.stored.size() - 46 - 11 - 22);
  EXPECT_EQ(entry.method, member.method);
  EXPECT_EQ(entry.crc, member.crc);

  const pkzip::MemberData got = pkzip::ReadMember(source, entry, kLimit);

  EXPECT_EQ(got.outcome, member.outcome);
  EXPECT_EQ(got.method, member.method);
  EXPECT_EQ(got.bytes, member.outcome == Outcome::Read ? member.data : "");
}

const std::string kLong(kLimit + 1, 'x');
const std::string kDeflated = RawDeflate(kText);

const Member kMembers[] = {
    {"Stored", kText, kText, pkzip::kStored, 0, Crc(kText), Outcome::Read},
    {"Deflated", kText, kDeflated, pkzip::kDeflated, 0, Crc(kText), Outcome::Read},
    {"Encrypted", kText, kText, pkzip::kStored, pkzip::kEncryptedFlag, Crc(kText), Outcome::Encrypted},
    {"UnknownMethod", kText, kText, 12, 0, Crc(kText), Outcome::UnknownMethod},
    {"LargerThanTheLimit", kLong, kLong, pkzip::kStored, 0, Crc(kLong), Outcome::TooLarge},
    {"InflatesBeyondTheLimit", kText, RawDeflate(kLong), pkzip::kDeflated, 0, Crc(kText), Outcome::TooLarge},
    // Said to be too large, it is not read at all (what it holds would not show it).
    {"SaidToBeLargerThanTheLimit", kLong, kDeflated, pkzip::kDeflated, 0, Crc(kLong), Outcome::TooLarge},
    {"OtherCrc", kText, kText, pkzip::kStored, 0, Crc(kText) ^ 1, Outcome::Damaged},
    {"NoDeflateStream", kText, "no deflate stream here", pkzip::kDeflated, 0, Crc(kText), Outcome::Damaged},
    {"DeflateStreamCutShort", kText, kDeflated.substr(0, kDeflated.size() / 2), pkzip::kDeflated, 0, Crc(kText),
     Outcome::Damaged},
    // Its CRC is that of what it inflates to: only its size tells.
    {"InflatesToLessThanItsSize", kText + "more", kDeflated, pkzip::kDeflated, 0, Crc(kText), Outcome::Damaged},
};

INSTANTIATE_TEST_SUITE_P(Kinds, pkzip_format_member, testing::ValuesIn(kMembers), testing_support::CaseName());

}  // namespace
