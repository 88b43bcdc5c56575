#pragma once

#include <string_view>
#include <vector>

namespace ui {

// Pasted text as the fields take it: the text's lines (a line ends at CR, LF or CR
// LF), each a run of character codes as typing gives them: a code-page-437 code
// from 32 to 255, or key::kForeign for a character the code page lacks (control
// characters included). A tab comes as a space.
struct PastedText {
  std::vector<std::vector<int>> lines;
};

// The codes of pasted bytes (UTF-8, or in other locales ISO 8859-1), line ends kept
// as 13 and 10.
std::vector<int> PasteCodes(std::string_view bytes, bool utf8);
// The codes of code-page-437 bytes, as pasting their characters would give them:
// each byte its own code, but a tab a space, line ends kept, and the control codes
// (their picture glyphs too, as when typed) and 127 key::kForeign.
std::vector<int> Cp437PasteCodes(std::string_view bytes);
// Splits codes into lines; a paste ending in a line end has an empty last line.
PastedText SplitPaste(const std::vector<int>& codes);

// The text of the last paste event the toolkit delivered (key::kPaste). It belongs
// to the toolkit's state (ui/toolkit.h), like the paste scopes below.
const PastedText& LastPaste();
void SetLastPaste(PastedText text);

// While one lives, ReadKey delivers paste events as key::kPaste; otherwise they
// are dropped (menus, lists and viewers ignore pasted text). Forms hold one.
class PasteScope {
 public:
  PasteScope();
  ~PasteScope();
  PasteScope(const PasteScope&) = delete;
  PasteScope& operator=(const PasteScope&) = delete;

  static bool Active();
};

}  // namespace ui
