#pragma once

#include "job/services.h"

namespace talvo {

// Start-up, the main loop with its dispatch, and the exit sequence. The loop keeps
// the run's JobState, which every job and the configuration screen work on.
void RunMainLoop(const Services& services);

}  // namespace talvo
