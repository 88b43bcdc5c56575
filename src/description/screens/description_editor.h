#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "description/description_text.h"

namespace talvo {

// Lets the user edit `text` for the archive `archive_name` until the editor is
// finished (F10 or its button); Esc builds the screen again and goes on editing.
// A `note` (what became of the text before it reached the editor) stands on the row
// under the heading box in every build of the screen; none in a job.
void DescriptionEditor(DescriptionLines& text, const std::string& archive_name, std::string_view note = {});

// The row of the note, its colours (white on red: it tells of text left out) and the
// cells it may take, its blank on each side included.
inline constexpr int kEditorNoteRow = 6;
inline constexpr std::uint8_t kEditorNoteAttr = 79;
inline constexpr std::size_t kEditorNoteCells = 78;

}  // namespace talvo
