#pragma once

#include <optional>
#include <string>

#include "job/processing_options.h"

namespace talvo {

// The boxes as the options screen of a job starts them, whatever the last options were.
inline constexpr ProcessingOptions kOptionBoxesAtStart{.MakeDiz = true};

// The processing options for the archive `archive_name`, chosen on the options
// screen, whose boxes start as `start` says; nothing when the screen is left with Esc.
std::optional<ProcessingOptions> OptionsScreen(const std::string& archive_name,
                                               const ProcessingOptions& start = kOptionBoxesAtStart);

}  // namespace talvo
