#include "description/field/pasted_description.h"

#include "common/utf8.h"
#include "description/field/editor_field.h"
#include "ui/keys.h"
#include "ui/paste.h"

namespace talvo {
namespace {

std::vector<TextPlace> ForeignPlaces(const ui::PastedText& text) {
  std::vector<TextPlace> places;
  for (std::size_t line = 0; line < text.lines.size(); ++line) {
    const std::vector<int>& codes = text.lines[line];
    for (std::size_t column = 0; column < codes.size(); ++column)
      if (codes[column] == ui::key::kForeign)
        places.push_back({static_cast<int>(line) + 1, static_cast<int>(column) + 1});
  }
  return places;
}

}  // namespace

PastedDescription PasteIntoEmptyField(std::string_view text) {
  PastedDescription pasted;
  pasted.utf8 = IsUtf8(text);
  if (pasted.utf8 && text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark)
    text.remove_prefix(kUtf8ByteOrderMark.size());
  ui::PastedText paste = ui::SplitPaste(pasted.utf8 ? ui::PasteCodes(text, true) : ui::Cp437PasteCodes(text));
  EditorField field(pasted.lines);
  DescriptionField::PasteOutcome outcome = field.PasteText(paste);
  field.Leave();  // the line under the cursor goes back into the lines
  pasted.dropped = outcome.dropped;
  if (outcome.replaced) pasted.replaced = ForeignPlaces(paste);
  return pasted;
}

}  // namespace talvo
