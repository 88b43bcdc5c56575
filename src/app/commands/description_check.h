#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/commands/bbs_programs.h"

namespace talvo {

// What BBS programs do with a description file (FILE_ID.DIZ, DESC.SDI, ...), told
// from its bytes: columns count bytes, as the DOS-era readers count them.
struct Finding {
  enum class Kind { Warning, Note } kind = Kind::Warning;
  int line = 0;    // counted from 1; 0: the file as a whole
  int column = 0;  // counted from 1; 0: the whole line
  std::string text;
  bool operator==(const Finding&) const = default;
};

struct DescriptionReport {
  std::vector<Finding> findings;  // in the order of the text, the file's own last
  // The one-line summaries of the programs that make one and read this text,
  // code-page-437 bytes: Synchronet's (prep_file_desc) and WWIV's (DizParser); empty
  // where that program does not read the text or makes none of it.
  std::string synchronet_summary;
  std::string wwiv_summary;
};

// The sort of description a file's name makes it: a FILE_ID.ANS holds ANSI art, so
// its colours and cursor-right are its own and its columns are the ones it shows;
// a FILE_ID.PCB holds PCBoard's @X colour codes.
enum class DescriptionKind { Plain, Ansi, Pcboard };
DescriptionKind KindOfName(std::string_view name);

// The widths listings keep of a line: PCBoard-style listings cut after column
// 45, Mystic after 50; and the lines of the FILE_ID.DIZ convention.
inline constexpr std::size_t kListingWidth = 45;
inline constexpr std::size_t kMysticWidth = 50;
inline constexpr int kListingLines = 10;

// The findings about `bytes`, read by the programs in `readers` (their summaries
// are given; the others' are not).
DescriptionReport CheckDescription(std::string_view bytes, DescriptionKind kind = DescriptionKind::Plain,
                                   BbsSet readers = BbsSet::All());

}  // namespace talvo
