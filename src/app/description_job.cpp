#include "app/description_job.h"

namespace talvo {

// Filled in with the description job.
void RunDescriptionJob() {}

}  // namespace talvo
