#pragma once

#include <string>

#include "description/description_field.h"
#include "description/description_text.h"

namespace talvo {

// The editor's description field on `text`: at its place on the screen, framed, and
// the text re-wrapped, as the editor shows it before the first key.
class EditorField : public DescriptionField {
 public:
  explicit EditorField(DescriptionLines& text);
};

// Lets the user edit `text` for the archive `archive_name` until the editor is
// finished (F10 or its button); Esc builds the screen again and goes on editing.
void DescriptionEditor(DescriptionLines& text, const std::string& archive_name);

}  // namespace talvo
