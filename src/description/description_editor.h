#pragma once

#include <string>

#include "description/description_text.h"

namespace talvo {

// Lets the user edit `text` for the archive `archive_name` until the editor is
// finished (F10 or its button); Esc builds the screen again and goes on editing.
void DescriptionEditor(DescriptionLines& text, const std::string& archive_name);

}  // namespace talvo
