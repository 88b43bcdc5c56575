#pragma once

#include "app/job_state.h"
#include "job/services.h"

namespace talvo {

// One description job from end to end, on the run's `job`.
void RunDescriptionJob(JobState& job, const Services& services);

}  // namespace talvo
