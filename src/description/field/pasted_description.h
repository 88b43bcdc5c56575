#pragma once

#include <string_view>
#include <vector>

#include "description/description_text.h"

namespace talvo {

// A place in a text: line and column, both counted from 1, the column in characters.
struct TextPlace {
  int line = 1;
  int column = 1;
  bool operator==(const TextPlace&) const = default;
};

// The description a text gives when it is pasted into the editor's field while that
// is empty, by the field's own code (EditorField, DescriptionField::PasteText): each
// line of the text fills a line of its own, long lines wrap at words, a tab is a
// space, a character code page 437 lacks is "?", and what does not fit below line 10
// is dropped.
struct PastedDescription {
  DescriptionLines lines;
  // The text was read as UTF-8 (a UTF-8 byte order mark at its start left out);
  // otherwise, as it is not valid UTF-8, as code-page-437 bytes.
  bool utf8 = true;
  bool dropped = false;
  // Where the characters stood that became "?" (none when all of them were dropped).
  std::vector<TextPlace> replaced;
};

PastedDescription PasteIntoEmptyField(std::string_view text);

}  // namespace talvo
