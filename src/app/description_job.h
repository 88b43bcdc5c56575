#pragma once

namespace talvo {

void RunDescriptionJob();

}  // namespace talvo
