#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvo {

// What BBS software does with a description file (FILE_ID.DIZ, DESC.SDI), told from
// its bytes as every BBS reads them: code page 437, one byte a column.
struct Finding {
  enum class Kind { Warning, Note } kind = Kind::Warning;
  int line = 0;    // counted from 1; 0: the file as a whole
  int column = 0;  // counted from 1; 0: the whole line
  std::string text;
  bool operator==(const Finding&) const = default;
};

struct DescriptionReport {
  std::vector<Finding> findings;  // in the order of the text, the file's own last
  // The one-line summaries BBS software makes of it, code-page-437 bytes: Synchronet's
  // (all the text joined, cut at 58 characters) and WWIV's (the first line that is not
  // blank and has a letter; empty when there is none).
  std::string synchronet_summary;
  std::string wwiv_summary;
};

// The widths BBS software keeps of a line: PCBoard-style listings cut after column
// 45 (icy_board after 47), Mystic after 50; and the lines they keep.
inline constexpr std::size_t kListingWidth = 45;
inline constexpr std::size_t kMysticWidth = 50;
inline constexpr int kListingLines = 10;
inline constexpr std::size_t kSynchronetSummaryWidth = 58;

DescriptionReport CheckDescription(std::string_view bytes);

// Synchronet's summary of a text (the bytes before any Ctrl-Z): the lines joined with
// spaces, tabs as spaces and other control bytes left out, the graphics bytes
// 0xAE to 0xDF removed, a character that is no letter or digit dropped where it
// repeats the one before it, what comes before the first letter or digit skipped,
// then cut to 58 characters and trailing spaces removed.
std::string SynchronetSummary(std::string_view text);

}  // namespace talvo
