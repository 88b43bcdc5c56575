// The sizes each BBS program's file list prints.
#include "app/commands/bbs_listing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/case_table.h"

namespace {

using SizeCase = testing_support::TestCase<std::uint64_t, std::string>;

// As ENiGMA's formatByteSize() prints them: its formula run in Node.js gave each.
TEST(BbsListingTest, EnigmaSizes) {
  const SizeCase cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1 KB"},
      {1536, "1.5 KB"},
      {1999, "1.95 KB"},
      {100000, "97.66 KB"},
      {1048575, "1024 KB"},
      {1048576, "1 MB"},
      {123456789, "117.74 MB"},
      {5000000000, "4.66 GB"},
      {1000000000000000, "909.49 TB"},
      {std::uint64_t{1} << 60, "1 EB"},
  };
  testing_support::ExpectEachRow(cases, talvo::EnigmaSize);
}

// As icy_board's humanize_bytes_decimal!() with "{:.2}" prints them.
TEST(BbsListingTest, IcyBoardSizes) {
  const SizeCase cases[] = {
      {0, "0 B"},
      {999, "999 B"},
      {1000, "1 kB"},
      {1999, "1.9 kB"},
      {10240, "10.2 kB"},
      {999999, "999.9 kB"},
      {1000000, "1 MB"},
      {123456789, "123.4 MB"},
      {5000000000, "5 GB"},
      {1000000000000000, "1 PB"},
      {std::uint64_t{1} << 60, "1.1 EB"},
  };
  testing_support::ExpectEachRow(cases, talvo::IcyBoardSize);
}

}  // namespace
