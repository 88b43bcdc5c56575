#pragma once

#include <optional>
#include <string>

#include "job/processing_options.h"

namespace talvo {

// The processing options for the archive `archive_name`, chosen on the options
// screen; nothing when the screen is left with Esc.
std::optional<ProcessingOptions> OptionsScreen(const std::string& archive_name);

}  // namespace talvo
