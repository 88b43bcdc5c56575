#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Names and texts as the cells show them: file-system names (UTF-8 in practice)
// decoded to code-page-437 cells, the name an archive is shown by, and texts cut to
// the cells they have. The directory list, its messages, the editor's and the
// options screen's archive name and the text fields that hold names all show text
// this way.
namespace ui {

// The cell a character of a name that code page 437 lacks is shown with.
inline constexpr std::uint8_t kMissingGlyph = '?';

// The cell bytes a file-system name is shown with. A valid UTF-8 sequence shows as
// one cell: the code-page byte of its character, or kMissingGlyph when the code page
// lacks it. Every other byte (ASCII, control bytes, stray or invalid UTF-8) shows as
// itself, so each such byte appears as its code-page glyph.
std::string ShownName(std::string_view bytes);

// The first character of a non-empty file-system name as ShownName shows it: its
// cell byte and how many bytes of the name it stands for.
struct ShownChar {
  std::uint8_t glyph;
  std::size_t length;
};
ShownChar FirstShownChar(std::string_view bytes);

// The name an archive is shown by: the part of its last path component before the
// last ".", then ".", then the part after it (a name without "." shows a lone ".").
std::string ArchiveDisplayName(std::string_view archive_name);

// The mark in the last cell of a text that was cut to fit its cells.
inline constexpr std::uint8_t kCutMark = 175;  // the double angle quote

// Text cut to at most `cells` cells; a cut text ends in the cut mark.
std::string CutWithMark(std::string_view shown, std::size_t cells);

}  // namespace ui
