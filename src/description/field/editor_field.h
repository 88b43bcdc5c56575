#pragma once

#include "description/description_text.h"
#include "description/field/description_field.h"

namespace talvo {

// The editor's description field on `text`: at its place on the screen, framed, and
// the text re-wrapped, as the editor shows it before the first key. A paste into an
// empty field (pasted_description.h) and `talvo wrap` go through this same field.
class EditorField : public DescriptionField {
 public:
  explicit EditorField(DescriptionLines& text);
};

}  // namespace talvo
