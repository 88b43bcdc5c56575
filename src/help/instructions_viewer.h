#pragma once

namespace talvo {

void InstructionsViewer();

}  // namespace talvo
