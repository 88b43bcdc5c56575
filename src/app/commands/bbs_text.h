#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What each BBS program makes of the bytes of a description file, each step named
// after the function of that program it follows. The results are bytes as the
// program keeps them: code page 437, or UTF-8 where the program reads it so.
namespace talvo {

// ---- Synchronet (src/sbbs3) ------------------------------------------------------

inline constexpr std::size_t kSynchronetReadBytes = 5000;   // LEN_EXTDESC
inline constexpr std::size_t kSynchronetSummaryWidth = 58;  // LEN_FDESC
inline constexpr char kSynchronetColourCode = '\x01';       // Ctrl-A

// read_diz() (filedat.c): the first 5000 bytes of the file, up to a Ctrl-Z (or a
// NUL, where its C string ends).
std::string SynchronetReadDiz(std::string_view file);

// convert_ansi() (str_util.c), which format_diz() applies: an SGR sequence becomes
// Ctrl-A codes, ESC[nC n spaces, every other ESC[ sequence is dropped; the rest is
// copied, up to 5000 bytes.
std::string SynchronetConvertAnsi(std::string_view text);

// The extended description Synchronet stores for an upload: read_diz, then
// format_diz.
std::string SynchronetExtendedDescription(std::string_view file);

// prep_file_desc() (filedat.c): the one-line summary of an extended description.
std::string SynchronetPrepFileDesc(std::string_view extended);

// The summary of a file's bytes as a listing shows it:
// SynchronetPrepFileDesc(SynchronetExtendedDescription), without the white space
// it may keep at its end.
std::string SynchronetSummary(std::string_view file);

// str_is_ascii() and utf8_str_is_valid() together, as prep_file_desc() and the
// P_AUTO_UTF8 mode of putmsg() ask them: text with a byte over 0x7F that is UTF-8
// throughout.
bool SynchronetTakesAsUtf8(std::string_view text);

// utf8_to_cp437_inplace() (str_util.c): utf8_normalize_str(), then each character
// to its code-page-437 byte or Synchronet's stand-in for it (unicode_to_cp437() in
// xpdev/unicode.c); a zero-width character is dropped, any other without one
// becomes 0xA8. `text` must be valid UTF-8.
std::string SynchronetUtf8ToCp437(std::string_view text);

// ---- WWIV (sdk/files) ------------------------------------------------------------

inline constexpr std::size_t kWwivSummaryWidth = 55;  // FileRecord::set_description

// What DizParser::parse (diz.cpp) makes of a FILE_ID.DIZ with IDZ_DESC, WWIV's
// default: the summary is the first line that is not empty, its box and block
// characters made spaces, or when that has no byte from 0x41 to 0x7A the next line
// that has one; the lines after it are the extended description.
struct WwivDiz {
  bool parsed = false;             // false: WWIV takes no description from the file
  bool past_end = false;           // no line qualifies: parse() reads past its last line
  std::string summary;             // trimmed, then cut at 55 characters
  std::string extended;            // the lines after the summary's, each ended by LF, 0x0C and
                                   // 0x1A made spaces, the end trimmed (ReadExtended)
  std::vector<std::string> lines;  // the file's lines as TextFile::ReadLine gives them
};
WwivDiz WwivParseDiz(std::string_view file);

// The bytes DizParser's first-line rule makes spaces: the box-drawing and block
// characters of its invalid_chars.
bool WwivInvalidChar(unsigned char byte);

// ---- ENiGMA½ (core) --------------------------------------------------------------

inline constexpr std::size_t kEnigmaMaxBytes = 471859;  // fileBase.maxDescFileByteSize
inline constexpr std::size_t kEnigmaViewWidth = 45;     // the browser's MT1 view, default theme
inline constexpr std::size_t kEnigmaViewRows = 16;

// ---- icy_board (crates) ----------------------------------------------------------

inline constexpr std::size_t kIcyBoardDescriptionColumn = 33;  // DESCRIPTION_COLUMN

// get_file_id() (dizbase file_base_scanner): trailing CR, LF, spaces, tabs and
// Ctrl-Z taken off, then normalize_file(): every CR dropped, the text cut at a
// Ctrl-Z. Still bytes; IcyBoardReadsUtf8 tells how get_utf8() decodes them.
std::string IcyBoardFileId(std::string_view file);

// get_utf8() (codepages tables.rs): UTF-8 when the bytes start with a byte order
// mark, are ASCII or are valid UTF-8; code page 437 otherwise.
bool IcyBoardReadsUtf8(std::string_view file_id);

// write_raw() (icy_board state/mod.rs) on one line of a description: the characters
// it prints, and the colours its @X codes set. A name between two @ signs that is
// one of its macros (@USER@ and the like) becomes the caller's own value there; it
// is printed here as it stands, as write_raw prints a name that is no macro.
struct IcyBoardPiece {
  char32_t character = 0;
  int colour = -1;  // 0 to 255: the attribute an @X code sets instead of a character
};
std::vector<IcyBoardPiece> IcyBoardWriteRaw(std::u32string_view line);

}  // namespace talvo
