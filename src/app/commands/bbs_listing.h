#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "app/commands/bbs_programs.h"
#include "app/commands/bbs_screen.h"

// How each BBS program lists an uploaded file and shows its description, with its
// own cuts and stripping, each step named after the function of that program it
// follows; drawn on an 80-column screen as the caller's terminal shows it.
namespace talvo {

// The upload as a listing names it.
struct ListedFile {
  std::string name;
  std::uint64_t size = 0;
  std::time_t date = 0;  // shown in local time
};

// The program's file-list line for `file`, then the extended description as it
// shows it: `description` is the bytes of the file the program takes, nullptr when
// it finds none.
void ShowListing(Bbs bbs, const ListedFile& file, const std::string* description, BbsScreen& screen);

// The sizes the listings print: byte_estimate_to_str() as listfile() calls it
// (Synchronet), humanize() (WWIV), formatByteSize() and formatByteSizeAbbr()
// (ENiGMA), humanize_bytes_decimal!() (icy_board).
std::string SynchronetSize(std::uint64_t bytes);
std::string WwivSize(std::uint64_t bytes);
std::string EnigmaSize(std::uint64_t bytes);
std::string IcyBoardSize(std::uint64_t bytes);

}  // namespace talvo
